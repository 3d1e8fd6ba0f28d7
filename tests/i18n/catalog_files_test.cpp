// Checks every catalog file in the source tree: its form, and for the translations, that they
// carry the same messages with the same placeholders and printf verbs as the English catalog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "i18n/asset.h"
#include "i18n/packed_catalog.h"

namespace vn::i18n {
namespace {

namespace fs = std::filesystem;

// An empty VN_SOURCE_DIR counts as unset.
fs::path ResourcesDir() {
  const char* source = std::getenv("VN_SOURCE_DIR");
  // Run outside ctest: the source tree is three levels above this file.
  fs::path root = source != nullptr && *source != '\0'
                      ? fs::path(source)
                      : fs::path(__FILE__).parent_path().parent_path().parent_path();
  return root / "src" / "i18n" / "resources";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A duplicate id stays in entries twice, while by_id holds only its first text.
struct Catalog {
  std::string file;
  std::vector<std::pair<std::string, std::string>> entries;  // in file order
  std::map<std::string, std::string> by_id;
};

// Parses and checks the form of one file; failures are reported against the file.
Catalog LoadCatalog(const fs::path& path) {
  Catalog catalog;
  catalog.file = path.filename().string();
  // With exceptions off, a syntax error gives a discarded value. That is no array either, so such
  // a file reports two failures and comes back with an empty catalog.
  nlohmann::json doc = nlohmann::json::parse(ReadText(path), nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << path << " is not valid JSON";
  EXPECT_TRUE(doc.is_array()) << path << " is not a JSON array";
  if (!doc.is_array()) return catalog;
  for (const nlohmann::json& entry : doc) {
    // The contains checks must come before the lookups: operator[] on a const object has undefined
    // behaviour for a missing key. The size check rejects members other than these two.
    bool ok = entry.is_object() && entry.size() == 2 && entry.contains("id") &&
              entry["id"].is_string() && entry.contains("translation") &&
              entry["translation"].is_string();
    EXPECT_TRUE(ok) << path << ": malformed entry " << entry.dump();
    if (!ok) continue;
    std::string id = entry["id"], text = entry["translation"];
    EXPECT_FALSE(text.empty()) << path << ": empty translation of " << id;
    // emplace does not overwrite, so a second entry with the same id is reported here and the
    // first text stays.
    EXPECT_TRUE(catalog.by_id.emplace(id, text).second) << path << ": duplicate id " << id;
    catalog.entries.emplace_back(id, text);
  }
  return catalog;
}

// Gives a set, so a translation may reorder or repeat placeholders but not drop or add one. An
// opening "{{" that is never closed ends the scan.
std::set<std::string> Placeholders(std::string_view text) {
  std::set<std::string> names;
  for (size_t open = text.find("{{"); open != std::string_view::npos;
       open = text.find("{{", open + 2)) {
    size_t close = text.find("}}", open);
    if (close == std::string_view::npos) break;
    // Both pairs of braces are kept: for "{{.A}}" at 0, close is 4 and the length is 4 + 2 - 0 =
    // 6.
    names.emplace(text.substr(open, close + 2 - open));
  }
  return names;
}

// The printf verbs in order, e.g. {"%s", "%.0f"}; "%%" is no verb.
std::vector<std::string> PrintfVerbs(std::string_view text) {
  std::vector<std::string> verbs;
  for (size_t pos = text.find('%'); pos != std::string_view::npos; pos = text.find('%', pos)) {
    size_t end = pos + 1;
    // Steps over width and precision: in "%.0fms" end passes '.' and '0' and stops at 'f', which
    // makes the verb "%.0f".
    while (end < text.size() && (text[end] == '.' || (text[end] >= '0' && text[end] <= '9'))) {
      ++end;
    }
    // A '%' followed by some other letter, or by the end of the text, is skipped without a report.
    if (end < text.size() && std::string_view("sdvtqTf").find(text[end]) != std::string::npos) {
      verbs.emplace_back(text.substr(pos, end + 1 - pos));
    }
    // After "%%" the scan resumes behind the second sign, or "%%d" would be read as the verb "%d".
    // Otherwise it resumes at end, which is always past pos, so the loop finishes.
    pos = end < text.size() && text[end] == '%' ? end + 1 : end;
  }
  return verbs;
}

std::vector<fs::path> CatalogFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".all.json")) files.push_back(entry.path());
  }
  // directory_iterator gives no fixed order; sorting keeps the order of failures the same between
  // runs.
  std::sort(files.begin(), files.end());
  return files;
}

// Compares each catalog file of a folder with its embedded form, then each translation with the
// English file. An ASSERT that fails leaves this function, so the files after it go unchecked in
// that run, while EXPECT failures add up.
void CheckFolder(const std::string& folder, const std::string& resource_prefix) {
  fs::path dir = ResourcesDir() / folder;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  ASSERT_TRUE(fs::exists(dir / "en_US.all.json")) << dir;
  Catalog english = LoadCatalog(dir / "en_US.all.json");
  for (const fs::path& path : CatalogFiles(dir)) {
    SCOPED_TRACE(path.string());
    // The program carries exactly these messages, compiled (a new file needs cmake to run
    // again).
    Catalog catalog = LoadCatalog(path);
    auto embedded = Asset(resource_prefix + path.filename().string());
    ASSERT_TRUE(embedded.has_value()) << embedded.error().message;
    auto packed = PackedCatalog::FromBytes(*embedded);
    ASSERT_TRUE(packed.has_value()) << packed.error().message;
    auto entries = packed->Entries();
    ASSERT_TRUE(entries.has_value()) << entries.error().message;
    // The lookups below show that each id of the file is embedded; the equal count shows that
    // nothing else is, such as a message since deleted from the source.
    EXPECT_EQ(entries->size(), catalog.by_id.size());
    for (const auto& [id, text] : catalog.by_id) EXPECT_EQ(packed->Find(id), text) << id;
    // English is the reference, so it is only compared with its embedded form.
    if (path.filename() == "en_US.all.json") continue;
    for (const auto& [id, text] : english.by_id) {
      auto it = catalog.by_id.find(id);
      if (it == catalog.by_id.end()) {
        ADD_FAILURE() << catalog.file << " lacks " << id;
        continue;
      }
      EXPECT_EQ(Placeholders(it->second), Placeholders(text)) << catalog.file << ": " << id;
      // Verbs are compared as a list, since printf arguments are matched by position: swapping
      // "%s" and "%d" in a translation counts as a difference.
      EXPECT_EQ(PrintfVerbs(it->second), PrintfVerbs(text)) << catalog.file << ": " << id;
    }
    // The opposite direction: finds ids that a translation has and English lacks.
    for (const auto& [id, text] : catalog.by_id) {
      EXPECT_TRUE(english.by_id.contains(id)) << catalog.file << " has unknown id " << id;
    }
  }
}

TEST(CatalogFilesTest, PluginCatalogs) { CheckFolder("plugin", "plugin/i18n/resources/"); }

TEST(CatalogFilesTest, FrameworkCatalogs) { CheckFolder("framework", "i18n/resources/"); }

TEST(CatalogFilesTest, EnglishPluginCatalogIsSortedById) {
  Catalog english = LoadCatalog(ResourcesDir() / "plugin" / "en_US.all.json");
  ASSERT_FALSE(english.entries.empty());
  for (size_t i = 1; i < english.entries.size(); ++i) {
    // Strictly less, so a repeated id fails as well as a misplaced one. std::string compares by
    // byte, which puts capitals before small letters.
    EXPECT_LT(english.entries[i - 1].first, english.entries[i].first);
  }
  // operator[] adds an empty text for a missing id, so a lost message shows up as a failed
  // comparison.
  EXPECT_EQ(english.by_id["NAME:"], "NAME");
  EXPECT_EQ(english.by_id["TOPIC-CREATE_USAGE"],
            "{{.CLI}} vn topic-create [--name] TOPIC_NAME --partitions PARTITIONS "
            "--replication-factor REPLICATION_FACTOR [--config KEY=VALUE[;KEY=VALUE]* ]*");
  EXPECT_EQ(english.by_id["GROUP_RESET_ARG_VALUE"],
            "Value for resetting offsets, based on '--mode'.\n\tOmit for 'earliest' and "
            "'latest'.\n\t'datetime': use 'YYYY-MM-DDTHH:mm:SS.sss[±hh:mm|Z]'.");
}

TEST(CatalogFilesTest, EnglishFrameworkIdsAreTheirTexts) {
  Catalog english = LoadCatalog(ResourcesDir() / "framework" / "en_US.all.json");
  // Adding or removing a framework message means changing this count too.
  EXPECT_EQ(english.entries.size(), 21u);
  for (const auto& [id, text] : english.entries) EXPECT_EQ(id, text);
  EXPECT_TRUE(english.by_id.contains("\nEnter a number"));
  EXPECT_TRUE(english.by_id.contains("Could not read from input: "));
}

TEST(CatalogFilesTest, VerbAndPlaceholderScanners) {
  // The "%%" in the middle and the lone '%' at the end must both yield no verb.
  EXPECT_EQ(PrintfVerbs("a %s b %d %% %v %.0fms 100%"),
            (std::vector<std::string>{"%s", "%d", "%v", "%.0f"}));
  EXPECT_EQ(Placeholders("{{.A}} x {{.B}} {{.A}}"), (std::set<std::string>{"{{.A}}", "{{.B}}"}));
}

}  // namespace
}  // namespace vn::i18n
