/*
 * Exercises message lookup from locale selection through to the rendered text. T and FrameworkT
 * read process-wide state that the two Init functions replace, so tests that switch language call
 * RestoreEnglish at the end. The store tests avoid that state: each fills its own TranslationStore
 * and reads it through Translator objects that point at it. Catalogs for some languages may not be
 * built in, and several expectations therefore ask HasAsset first.
 */
#include "i18n/i18n.h"

#include <gtest/gtest.h>

#include "i18n/asset.h"
#include "i18n/translation_store.h"

namespace vn::i18n {
namespace {

// Puts the process back in its default state for the tests that follow.
void RestoreEnglish() {
  // A failed ASSERT here leaves only this helper, not the test that called it. The empty framework
  // locale selects en_US.
  ASSERT_TRUE(InitPluginTranslations("en_US", MapEnvironment()).has_value());
  ASSERT_TRUE(InitFrameworkTranslations("").has_value());
}

// No Init call comes first, so this covers the state the process starts in. A placeholder without
// a value renders as "<no value>", an argument the text doesn't use is ignored, and an unknown id
// comes back unchanged.
TEST(TranslateTest, EnglishWithoutSetUp) {
  EXPECT_EQ(T("NAME:"), "NAME");
  EXPECT_EQ(T("USAGE:"), "USAGE:");
  EXPECT_EQ(T("NO_INIT"),
            "Varnis plugin is not initialized with API URL. Run '<no value> vn init' to initialize "
            "configuration settings.");
  EXPECT_EQ(T("NO_INIT", {{"CLI", "kubectl"}}),
            "Varnis plugin is not initialized with API URL. Run 'kubectl vn init' to initialize "
            "configuration settings.");
  EXPECT_EQ(T("CMD_NEXT_PAGE_PROMPT", {{"CurrentPage", "2"}, {"TotalPages", "3"}}),
            "Show next page? (2 of 3)");
  EXPECT_EQ(T("API_REQUEST_FAILURE", {{"Error", "boom"}}), "Varnis API request failed:\nboom");
  EXPECT_EQ(T("TOPIC-CREATE_SUCCESS", {{"TopicName", "t1"}, {"Unused", "x"}}), "Created topic t1");
  EXPECT_EQ(T("NO_SUCH_MESSAGE"), "NO_SUCH_MESSAGE");
  EXPECT_EQ(FrameworkT("FAILED"), "FAILED");
  EXPECT_EQ(FrameworkT("Please enter a number between 1 to {{.Count}}.", {{"Count", "4"}}),
            "Please enter a number between 1 to 4.");
  // Both catalogs of a language share one store entry.
  EXPECT_EQ(FrameworkT("NAME:"), "NAME");
  EXPECT_EQ(T("OK"), "OK");
  EXPECT_EQ(PluginLocale(), "en_US");
  EXPECT_EQ(FrameworkLocale(), "en_US");
}

TEST(InitPluginTranslationsTest, HostLocaleThatNamesNoCatalogIsNormalised) {
  struct Case {
    std::string_view host;
    std::string_view wanted;
  };
  // The host locale is matched without regard to case or separator, and a bare language such as
  // "de" picks de_DE.
  for (const Case& c : {Case{"fr-FR", "fr_FR"},
                        {"de", "de_DE"},
                        {"EN_us", "en_US"},
                        {"xx_YY", "en_US"},
                        {"ja_JP", "ja_JP"}}) {
    SCOPED_TRACE(c.host);
    // LANG names Korean in each case, so a host locale that was passed over in favour of the
    // system one would not give the wanted result. Even "xx_YY", which matches nothing, goes to
    // en_US and not to LANG.
    ASSERT_TRUE(InitPluginTranslations(
                    c.host, MapEnvironment(std::map<std::string, std::string>{{"LANG", "ko_KR"}}))
                    .has_value());
    EXPECT_EQ(PluginLocale(), c.wanted);
  }
  RestoreEnglish();
}

TEST(InitPluginTranslationsTest, SystemLocaleWhenNoHostLocale) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string_view wanted;
  };
  // LC_ALL outranks LANG, so the second case ends at zh_Hant although LANG says German. fr_CA
  // doesn't fall back to fr_FR here: a full locale has to match a catalog by name, apart from the
  // Chinese regions.
  const Case cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
      {{{"LC_ALL", "zh_TW.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "zh_Hant"},
      {{{"LANG", "fr_CA.UTF-8"}}, "en_US"},
      {{{"LANG", "C.UTF-8"}}, "en_US"},
      {{}, "en_US"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    ASSERT_TRUE(InitPluginTranslations("", MapEnvironment(c.env)).has_value());
    // A language whose catalog is not built in yet falls back to English.
    bool built_in = HasAsset(PluginCatalogName(c.wanted));
    EXPECT_EQ(PluginLocale(), built_in ? c.wanted : "en_US");
  }
  RestoreEnglish();
}

TEST(InitPluginTranslationsTest, EnglishByName) {
  // The host's en_US is an explicit choice and must not be mistaken for "no preference", which
  // would let LANG switch the messages to German.
  ASSERT_TRUE(InitPluginTranslations(
                  "en_US", MapEnvironment(std::map<std::string, std::string>{{"LANG", "de_DE"}}))
                  .has_value());
  EXPECT_EQ(PluginLocale(), "en_US");
  EXPECT_EQ(T("NAME:"), "NAME");
}

TEST(FrameworkTranslationsTest, LocaleMatching) {
  for (std::string_view locale : {"fr_FR", "fr-CA", "zh_TW", "xx"}) {
    SCOPED_TRACE(locale);
    ASSERT_TRUE(InitFrameworkTranslations(locale).has_value());
    // Framework matching is looser than plugin matching: fr-CA reaches fr_FR by its language,
    // where the plugin rules turn fr_CA into en_US.
    std::string expected = locale == "fr_FR" || locale == "fr-CA" ? "fr_FR"
                           : locale == "zh_TW"                    ? "zh_Hant"
                                                                  : "en_US";
    if (!HasAsset(FrameworkCatalogName(expected))) expected = "en_US";
    EXPECT_EQ(FrameworkLocale(), expected);
  }
  // The empty string is passed over and en_US, the next wish, is taken before de_DE is considered.
  const std::vector<std::string> wanted = {"", "en_US", "de_DE"};
  auto translator = Tfunc(wanted);
  ASSERT_TRUE(translator.has_value());
  EXPECT_EQ(translator->locale(), "en_US");
  EXPECT_EQ((*translator)("OK"), "OK");
  RestoreEnglish();
}

TEST(TranslationStoreTest, LanguagesShareOneEntryPerLocale) {
  TranslationStore store;
  // "de_DE" and "de-de" below are spellings of one locale, so both catalogs land in the same entry
  // and one Translator sees both. "BOTH" has a different text in each, which reveals the search
  // order.
  store.Add("de_DE", CatalogKind::kPlugin,
            CatalogTable::FromEntries({{"A", "Eins {{.N}}"}, {"EMPTY", ""}, {"BOTH", "plugin"}}));
  store.Add("de-de", CatalogKind::kFramework,
            CatalogTable::FromEntries({{"FAILED", "FEHLGESCHLAGEN"}, {"BOTH", "framework"}}));
  store.Add("en_US", CatalogKind::kPlugin, CatalogTable::FromEntries({{"B", "two"}}));
  Translator german("de_DE", &store);
  EXPECT_EQ(german("A", {{"N", "1"}}), "Eins 1");
  EXPECT_EQ(german("FAILED"), "FEHLGESCHLAGEN");
  // Each function searches its own catalog first.
  EXPECT_EQ(german("BOTH"), "plugin");
  EXPECT_EQ(Translator("de_DE", &store, true)("BOTH"), "framework");
  // The third argument makes the framework catalog come first, as "BOTH" shows. "A" exists only in
  // the plugin catalog and is still found, so the other catalog serves as a fallback.
  EXPECT_EQ(Translator("de_DE", &store, true)("A", {{"N", "2"}}), "Eins 2");
  // An id the language lacks, even one another language has, shows as the id.
  EXPECT_EQ(german("B"), "B");
  // A text that renders empty shows as the id.
  EXPECT_EQ(german("EMPTY"), "EMPTY");
  EXPECT_EQ(Translator("ko_KR", &store)("A"), "A");
  EXPECT_TRUE(store.Contains("de-de", "A"));
  EXPECT_FALSE(store.Contains("en-us", "A"));
}

TEST(TranslationStoreTest, EmbeddedCatalogsAreReadOnFirstUse) {
  TranslationStore store;
  // Only the resource name is handed over here. The two catalogs go under one locale, and the
  // lookups below need one message from each.
  store.AddEmbedded("fr_FR", CatalogKind::kPlugin, PluginCatalogName("fr_FR"));
  store.AddEmbedded("fr_FR", CatalogKind::kFramework, FrameworkCatalogName("fr_FR"));
  // A resource the program does not carry leaves its messages showing as their ids.
  store.AddEmbedded("xx_XX", CatalogKind::kPlugin, PluginCatalogName("xx_XX"));
  Translator french("fr_FR", &store);
  // Comparing against the id keeps the test independent of the French wording: an id that comes
  // back unchanged means that no text was found.
  EXPECT_NE(french("TOPICS_DESCRIPTION"), "TOPICS_DESCRIPTION");
  EXPECT_NE(french("FAILED"), "FAILED");
  EXPECT_EQ(french("NO_SUCH_MESSAGE"), "NO_SUCH_MESSAGE");
  EXPECT_EQ(Translator("xx_XX", &store)("TOPICS_DESCRIPTION"), "TOPICS_DESCRIPTION");
}

}  // namespace
}  // namespace vn::i18n
