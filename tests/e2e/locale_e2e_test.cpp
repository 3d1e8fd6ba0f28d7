/*
 * Runs the plug-in under different locale settings and compares what it prints with the catalogs
 * in the source tree, so a changed translation needs no change here. Catalog loads the expected
 * texts and Replace fills in their placeholder, while CellColumns measures table lines by display
 * width. Most checks use the failure of a command before init, because it needs no server and
 * joins a framework text with a plug-in text. Each scenario gets its own PluginHome, so no setting
 * leaks into the next one. VN_SOURCE_DIR must be set in the test's environment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "e2e/harness.h"
#include "fakes/fake_http_server.h"
#include "ui/display_width.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;

// The texts of one locale's plug-in and framework catalogs, read from the source tree.
std::map<std::string, std::string> Catalog(const std::string& locale) {
  // The framework catalog is read second, so its text wins where both have the same id.
  std::map<std::string, std::string> texts;
  for (const char* folder : {"plugin", "framework"}) {
    std::ifstream in(std::string(std::getenv("VN_SOURCE_DIR")) + "/src/i18n/resources/" + folder +
                     "/" + locale + ".all.json");
    // Each file is an array of objects with "id" and "translation". If the file cannot be opened,
    // parse throws, so a wrong locale name ends the test instead of giving an empty map.
    for (const auto& entry : nlohmann::json::parse(in))
      texts[entry["id"].get<std::string>()] = entry["translation"].get<std::string>();
  }
  return texts;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. With "x{{.CLI}}" and "kubectl" the match is at 1 and the next search
  // starts at 8. The searched text must not be empty, or the loop would never end.
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
  return text;
}

// Start columns of the cells of a table line (cells end with at least three spaces).
std::vector<int> CellColumns(const std::string& line) {
  // For "ID   Leader" the result is {0, 5}. Two characters of display width 2 followed by three
  // spaces put the next cell at column 7, however many bytes they take.
  std::vector<int> columns;
  int column = 0;
  size_t i = 0;
  // Starting inside a gap skips leading spaces and lets a cell at column 0 be recorded.
  bool in_gap = true;
  while (i < line.size()) {
    // Three spaces end a cell; one or two belong to its text, as between the words of a heading.
    // Further padding is then taken one space at a time below.
    if (line.compare(i, 3, "   ") == 0 && !in_gap) {
      in_gap = true;
      i += 3;
      column += 3;
      continue;
    }
    if (line[i] == ' ' && in_gap) {
      ++i;
      ++column;
      continue;
    }
    if (in_gap) columns.push_back(column);
    in_gap = false;
    // Collects a whole UTF-8 character, whose following bytes have 10 as top bits, because the
    // width of a single byte means nothing. From here i counts bytes and column counts screen
    // columns.
    size_t len = 1;
    while (i + len < line.size() && (static_cast<unsigned char>(line[i + len]) & 0xC0) == 0x80) ++len;
    column += ui::DisplayWidth(line.substr(i, len));
    i += len;
  }
  return columns;
}

class LocaleTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LocaleTest, HelpFailuresAndTablesSpeakTheHostLocale) {
  const std::string locale = GetParam();
  auto texts = Catalog(locale);
  PluginHome home;
  home.WriteFile("config.json", "{\n  \"Locale\": \"" + locale + "\"\n}\n");

  RunResult help = home.Run({"help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_THAT(help.out, HasSubstr(texts.at("TOPICS_DESCRIPTION")));
  // Only the first 12 bytes are compared, so a line break later in the description does not
  // matter. In a script with three bytes per character that is four characters.
  EXPECT_THAT(help.out, HasSubstr(texts.at("TOPIC-CREATE_DESCRIPTION").substr(0, 12)));

  RunResult before_init = home.Run({"topics"});
  EXPECT_EQ(before_init.err, texts.at("FAILED") + "\n" +
                                 Replace(texts.at("NO_INIT"), "{{.CLI}}", "kubectl") + "\n\n");

  FakeHttpServer server;
  server.On("GET", "/ui/topics/orders",
            FakeResponse{200, R"({"name":"orders","partition_count":1,"replication_factor":3,
              "partition_summaries":[{"id":0,"leader":1,"replicas":[1,2,3],"in_sync_replicas":[1,2,3]}],
              "configs":[{"name":"cleanup.policy","value":"compact"}]})"});
  // From here on the plug-in is set up against the fake server, so "topic" gets past the NO_INIT
  // failure checked above.
  home.WriteScramConfig(server.url(), "  \"operator-based\": true,\n");
  RunResult topic = home.Run({"topic", "orders"});
  ASSERT_EQ(topic.exit_status, 0) << topic.err;
  EXPECT_THAT(topic.out, HasSubstr(texts.at("TOPIC_PARTITION_LEADER")));
  EXPECT_THAT(topic.out, HasSubstr(texts.at("OK")));
  // The header line and the row below it start their cells in the same columns.
  std::istringstream lines(topic.out);
  std::string line, previous;
  // Without this flag the test would pass unnoticed if the header were missing or had no line
  // after it.
  bool checked = false;
  while (std::getline(lines, line)) {
    if (previous.find(texts.at("TOPIC_PARTITION_LEADER")) != std::string::npos) {
      EXPECT_EQ(CellColumns(previous), CellColumns(line)) << previous << "\n" << line;
      checked = true;
    }
    previous = line;
  }
  EXPECT_TRUE(checked) << topic.out;
}

// The parameter is both the catalog's file name and the host's "Locale" value. Japanese and
// Chinese bring double-width characters into the column check.
INSTANTIATE_TEST_SUITE_P(HostLocales, LocaleTest, ::testing::Values("de_DE", "ja_JP", "zh_Hant"));

TEST(LocaleChoiceTest, SystemLocaleAppliesWithoutHostSetting) {
  PluginHome home;
  auto texts = Catalog("fr_FR");
  // The encoding suffix must be dropped to find the catalog: fr_FR.UTF-8 selects fr_FR.
  RunResult run = home.Run({"topics"}, "", {{"LANG", "fr_FR.UTF-8"}});
  EXPECT_THAT(run.err, HasSubstr(Replace(texts.at("NO_INIT"), "{{.CLI}}", "kubectl")));
}

TEST(LocaleChoiceTest, HostLocaleThatNamesNoCatalogIsNormalised) {
  struct Case {
    std::string host;
    std::string locale;
  };
  // A hyphen, a missing region and wrong letter case are put right; an unknown locale falls back
  // to en_US. The first element names its type so that the compiler can deduce the list's type.
  for (const Case& c :
       {Case{"fr-FR", "fr_FR"}, {"de", "de_DE"}, {"EN_us", "en_US"}, {"xx_YY", "en_US"}}) {
    SCOPED_TRACE(c.host);
    auto texts = Catalog(c.locale);
    PluginHome home;
    home.WriteFile("config.json", "{\n  \"Locale\": \"" + c.host + "\"\n}\n");
    // Both catalogs: the framework's "FAILED" and the plug-in's message.
    RunResult run = home.Run({"topics"}, "", {{"LANG", "ja_JP.UTF-8"}});
    // A command refused for lack of init still exits with 0; the failure shows only in the error
    // output.
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, texts.at("FAILED") + "\n" +
                           Replace(texts.at("NO_INIT"), "{{.CLI}}", "kubectl") + "\n\n");
  }
}

// The locale may also be set in the host configuration of the directory the environment names
// (NIMBRA_CONFIG_HOME, else ~/.nimbra when it exists, else ~/.quelm): read when the plug-in
// home's names none, and never created.
TEST(LocaleChoiceTest, LocaleOfTheEnvironmentsConfigurationDirectory) {
  auto german = Catalog("de_DE");
  auto italian = Catalog("it_IT");
  const std::string german_failure =
      german.at("FAILED") + "\n" + Replace(german.at("NO_INIT"), "{{.CLI}}", "kubectl") + "\n\n";
  const std::string locale_de = "{\"Locale\": \"de_DE\"}";
  struct Case {
    std::string name;
    std::map<std::string, std::string> files;  // relative path -> content
    std::map<std::string, std::string> env;    // values starting with "@" are below the home
  };
  // In the second case both directories exist and only .nimbra names a locale, which shows that it
  // is preferred. In the last one NIMBRA_HOME takes the place of the user's home directory.
  const Case cases[] = {
      {"NIMBRA_CONFIG_HOME",
       {{"elsewhere/config.json", locale_de}},
       {{"NIMBRA_CONFIG_HOME", "@elsewhere"}}},
      {".nimbra", {{".nimbra/config.json", locale_de}, {".quelm/config.json", "{}"}}, {}},
      {".quelm", {{".quelm/config.json", locale_de}}, {}},
      {"NIMBRA_HOME",
       {{"framework/.quelm/config.json", locale_de}},
       {{"NIMBRA_HOME", "@framework"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PluginHome home;
    for (const auto& [path, content] : c.files) home.WriteFile(path, content);
    // LANG=C names no language, so German can only come from the configuration file.
    std::map<std::string, std::string> env = {{"LANG", "C"}};
    // The home's path is known only now, so "@elsewhere" becomes that path plus "/elsewhere" here.
    for (const auto& [name, value] : c.env)
      env[name] = value.starts_with("@") ? home.dir() + "/" + value.substr(1) : value;
    RunResult run = home.Run({"topics"}, "", env);
    EXPECT_EQ(run.err, german_failure);
    // The plug-in home's own setting wins.
    home.WriteFile("config.json", "{\"Locale\": \"it_IT\"}");
    RunResult own = home.Run({"topics"}, "", env);
    EXPECT_THAT(own.err, HasSubstr(italian.at("FAILED")));
  }

  // Nothing is created in a directory that only gave no locale.
  PluginHome home;
  RunResult run = home.Run({"topics"}, "", {{"LANG", "C"}});
  EXPECT_THAT(run.err, HasSubstr("Varnis plugin is not initialized"));
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/.quelm"));
  EXPECT_FALSE(std::filesystem::exists(home.dir() + "/.nimbra"));
}

TEST(CatalogEmbeddingTest, BinaryCarriesTheCatalogsOnlyCompressed) {
  std::ifstream in(PluginBinary(), std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration.
  std::string binary((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An unreadable file would give an empty string, in which the searches below find nothing and
  // pass.
  ASSERT_FALSE(binary.empty());
  // A catalog entry in its file form would show these bytes; embedded gzip never does.
  EXPECT_EQ(binary.find("\"translation\": \""), std::string::npos);
  EXPECT_EQ(binary.find("Manage Mavrel Varnis"), std::string::npos);
}

}  // namespace
}  // namespace vn::testing
