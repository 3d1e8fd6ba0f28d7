/*
 * Checks the pure functions that turn environment variables and wished-for locales into the name
 * of a catalog. DetectSystemLocale reads the variables, ChoosePluginLocale weighs its kind of
 * result against the host's locale, and MatchFrameworkLocale takes a list of wishes. The last two
 * ask a predicate which catalogs exist, so the tests can pretend that all or only some languages
 * are present.
 */
#include "i18n/locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vn::i18n {
namespace {

// Stands for a program that carries a catalog for each entry of kLocales.
bool AllCatalogs(std::string_view locale) {
  return std::find(kLocales.begin(), kLocales.end(), locale) != kLocales.end();
}

bool EnglishOnly(std::string_view locale) { return locale == "en_US"; }

TEST(DetectSystemLocaleTest, FirstSetVariableWithoutCodesetOrModifier) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string_view expected;
  };
  // Variables are tried in the order LC_ALL, LC_MESSAGES, LANG. An empty one counts as unset and
  // the search goes on, but "C" or "POSIX" counts as set: LC_ALL=POSIX ends the search with an
  // empty result even though LANG names German.
  const Case cases[] = {
      {{}, ""},
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
      {{{"LANG", "zh_TW.UTF-8"}}, "zh_TW"},
      {{{"LANG", "ca_ES@valencia"}}, "ca_ES"},
      {{{"LANG", "sr_RS.UTF-8@latin"}}, "sr_RS"},
      {{{"LANG", "fr"}}, "fr"},
      {{{"LC_ALL", "ja_JP.eucJP"}, {"LC_MESSAGES", "ko_KR"}, {"LANG", "de_DE"}}, "ja_JP"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "ko_KR.UTF-8"}, {"LANG", "de_DE"}}, "ko_KR"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "it_IT"}}, "it_IT"},
      {{{"LANG", "C"}}, ""},
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, ""},
  };
  for (const Case& c : cases) {
    MapEnvironment env(c.env);
    std::string trace;
    for (const auto& [k, v] : c.env) trace += k + "=" + v + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(DetectSystemLocale(env), c.expected);
  }
}

TEST(ChoosePluginLocaleTest, HostLocaleThenSystemLocale) {
  struct Case {
    std::string_view host;
    std::string_view system;
    std::string_view expected;
  };
  // An empty host stands for no host locale. Only the first separator is normalised and the rest
  // must match in full, so "de-DE-1996" gives en_US, as does "de_AT", whose language alone would
  // have matched.
  const Case cases[] = {
      // A host locale that names a catalog is used as it stands; any other is read as the
      // system locale is, and wins over it.
      {"de_DE", "ja_JP", "de_DE"},
      {"fr-FR", "", "fr_FR"},
      {"de", "ja_JP", "de_DE"},
      {"EN_us", "de_DE", "en_US"},
      {"zh-TW", "", "zh_Hant"},
      {"xx_YY", "de_DE", "en_US"},
      // The system locale: exact names, ignoring case and the first separator.
      {"", "de_DE", "de_DE"},
      {"", "en-US", "en_US"},
      {"", "PT_br", "pt_BR"},
      {"", "zh_hant", "zh_Hant"},
      {"", "zh-Hans", "zh_Hans"},
      // Chinese regions.
      {"", "zh-TW", "zh_Hant"},
      {"", "zh_HK", "zh_Hant"},
      {"", "zh_CN", "zh_Hans"},
      {"", "zh-SG", "zh_Hans"},
      // Two letters: the first locale of that language.
      {"", "zh", "zh_Hans"},
      {"", "pt", "pt_BR"},
      {"", "FR", "fr_FR"},
      {"", "en", "en_US"},
      // Nothing that matches.
      {"", "fr-CA", "en_US"},
      {"", "de_AT", "en_US"},
      {"", "xx", "en_US"},
      {"", "d1", "en_US"},
      {"", "de-DE-1996", "en_US"},
      {"", "", "en_US"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + "|" + std::string(c.system));
    EXPECT_EQ(ChoosePluginLocale(c.host, c.system, AllCatalogs), c.expected);
  }
}

TEST(ChoosePluginLocaleTest, SystemLocaleWithoutCatalogFallsBackToEnglish) {
  // The name is recognised in these three cases, but the predicate denies the catalog, so a
  // recognised locale still ends at en_US.
  EXPECT_EQ(ChoosePluginLocale("", "de_DE", EnglishOnly), "en_US");
  EXPECT_EQ(ChoosePluginLocale("", "zh-TW", EnglishOnly), "en_US");
  EXPECT_EQ(ChoosePluginLocale("de_DE", "", EnglishOnly), "en_US");
}

TEST(MatchFrameworkLocaleTest, LanguageTagsAndPrefixes) {
  struct Case {
    std::vector<std::string> wanted;
    std::string_view expected;
  };
  // Unlike the plugin rules, an unknown region falls back to its language: "pt-PT" gives pt_BR.
  // One string may itself be a list with weights, as in "xx, ko;q=0.8", where "xx" matches nothing
  // and Korean is taken. Among several strings the first that matches wins.
  const Case cases[] = {
      {{}, "en_US"},
      {{""}, "en_US"},
      {{"en_US"}, "en_US"},
      {{"de_DE"}, "de_DE"},
      {{"fr-FR"}, "fr_FR"},
      {{"FR_fr"}, "fr_FR"},
      {{"fr_CA"}, "fr_FR"},
      {{"fr"}, "fr_FR"},
      {{"pt-PT"}, "pt_BR"},
      {{"zh_TW"}, "zh_Hant"},
      {{"zh-HK"}, "zh_Hant"},
      {{"zh_CN"}, "zh_Hans"},
      {{"zh_SG"}, "zh_Hans"},
      {{"zh_Hant"}, "zh_Hant"},
      {{"zh"}, "zh_Hans"},
      {{"xx_YY"}, "en_US"},
      {{"xx, ko;q=0.8"}, "ko_KR"},
      {{"", "it"}, "it_IT"},
      {{"xx", "es_MX"}, "es_ES"},
      {{"en_US", "de_DE"}, "en_US"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& w : c.wanted) trace += "[" + w + "]";
    SCOPED_TRACE(trace);
    EXPECT_EQ(MatchFrameworkLocale(c.wanted, AllCatalogs), c.expected);
  }
}

TEST(MatchFrameworkLocaleTest, OnlyExistingCatalogsMatch) {
  const std::vector<std::string> german = {"de_DE"};
  EXPECT_EQ(MatchFrameworkLocale(german, EnglishOnly), "en_US");
  auto french_too = [](std::string_view l) { return l == "en_US" || l == "fr_FR"; };
  // German has no catalog under this predicate, so the second wish decides: fr_BE reaches fr_FR by
  // its language. A missing first choice therefore doesn't lead straight to English.
  const std::vector<std::string> both = {"de_DE", "fr_BE"};
  EXPECT_EQ(MatchFrameworkLocale(both, french_too), "fr_FR");
}

}  // namespace
}  // namespace vn::i18n
