/*
 * Checks the store that keeps the plugin configuration as a JSON file: its written form, file
 * permissions, typed reads, loading on first use, and behaviour when a file is damaged or can't be
 * read or saved. A store touches the disk on its first load or access and keeps the members in
 * memory from then on, and each successful change is written to the file at once. The tests
 * therefore compare file contents directly after a change and open a second store where they need
 * to see what is on disk. ReadAs and Show turn the differently typed reads into text so that one
 * table can cover them.
 */
#include "config/plugin_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "config/temp_home.h"
#include "core/json_writer.h"
#include "core/strings.h"

namespace vn::config {
namespace {

using testing::CapturedStdLog;
using ::testing::HasSubstr;
using testing::Mode;
using testing::ReadText;
using ::testing::StartsWith;
using testing::TempDir;
using testing::WriteText;

TEST(PluginConfigTest, WritesSortedIndentedMembersWithEscapes) {
  TempDir dir;
  std::string path = dir.Path("plugins/varnis/config.json");
  PluginConfig store(path);
  // Members are set out of order, here and at the top level, to show that the writer sorts them at
  // every depth.
  ASSERT_TRUE(store.Set("obj", {{"z", 1}, {"y", {1, "x"}}, {"e", nlohmann::json::object()}}));
  ASSERT_TRUE(store.Set("b", "<a&b>"));
  ASSERT_TRUE(store.Set("a", true));
  ASSERT_TRUE(store.Set("n", 5));
  ASSERT_TRUE(store.Set("f", 1.5));
  ASSERT_TRUE(store.Set("arr", nlohmann::json::array()));
  // Mixes the escaping cases: quotes, backslash, control characters, the line separator U+2028, a
  // valid two-byte character, and the byte 0xFF, which is not valid UTF-8.
  ASSERT_TRUE(store.Set("ctl", "line\nnext\t\"q\" \\ \x01 \xE2\x80\xA8 caf\xC3\xA9 bad\xFF"));
  // Set and erased again, so the key must leave no trace in the file.
  ASSERT_TRUE(store.Set("gone", "x"));
  ASSERT_TRUE(store.Erase("gone"));
  const std::string expected =
      "{\n"
      "  \"a\": true,\n"
      "  \"arr\": [],\n"
      "  \"b\": \"\\u003ca\\u0026b\\u003e\",\n"
      "  \"ctl\": \"line\\nnext\\t\\\"q\\\" \\\\ \\u0001 \\u2028 caf\xC3\xA9 bad\\ufffd\",\n"
      "  \"f\": 1.5,\n"
      "  \"n\": 5,\n"
      "  \"obj\": {\n"
      "    \"e\": {},\n"
      "    \"y\": [\n"
      "      1,\n"
      "      \"x\"\n"
      "    ],\n"
      "    \"z\": 1\n"
      "  }\n"
      "}";
  EXPECT_EQ(ReadText(path), expected);

  // Numbers read back from the file are floating-point values and are written the same way; the
  // replacement character now is a valid one and is written as it is.
  PluginConfig reloaded(path);
  // Sets the same value again merely to make the reloaded store save itself.
  ASSERT_TRUE(reloaded.Set("b", "<a&b>"));
  EXPECT_EQ(ReadText(path), ReplaceAll(expected, "bad\\ufffd", "bad\xEF\xBF\xBD"));
}

// Plain digits are used from 1e-6 up to below 1e21, and exponents outside that range: 1e20 is
// written out with its twenty zeros, but 1e21 becomes "1e+21". Negative exponents have no padding
// zero, so 1e-7 and not 1e-07.
TEST(PluginConfigTest, NumbersUseTheirShortestForm) {
  struct Case {
    double value;
    std::string_view text;
  };
  for (const Case& c : {Case{5.0, "5"},
                        {-0.25, "-0.25"},
                        {1e20, "100000000000000000000"},
                        {1e21, "1e+21"},
                        {1e-6, "0.000001"},
                        {1e-7, "1e-7"},
                        {1.5e-10, "1.5e-10"},
                        {123456789.125, "123456789.125"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WriteJson(nlohmann::json(c.value)).value(), c.text);
  }
  // JSON has no way to write infinity, so the writer fails instead of putting something else in
  // its place.
  EXPECT_FALSE(WriteJson(nlohmann::json(std::numeric_limits<double>::infinity())));
}

TEST(PluginConfigTest, CreatesOwnerOnlyDirectoryAndFileWhateverTheUmask) {
  TempDir dir;
  // With a mask of 0 nothing is taken away from the requested modes, so the checks below see
  // exactly what the store asks for. The mask belongs to the whole process and is put back right
  // after the load.
  mode_t old_umask = ::umask(0);
  std::string path = dir.Path("home/plugins/varnis/config.json");
  PluginConfig store(path);
  ASSERT_TRUE(store.Load());
  ::umask(old_umask);
  // Loading a missing file creates it with an empty object, along with the missing directories
  // above it.
  EXPECT_EQ(ReadText(path), "{}");
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(Mode(dir.Path("home/plugins/varnis")), 0700u);
  EXPECT_EQ(Mode(dir.Path("home/plugins")), 0700u);
  EXPECT_EQ(Mode(dir.Path("home")), 0700u);

  // A file the user made readable by everyone is replaced by an owner-only one on the next save.
  ::chmod(path.c_str(), 0644);
  // A change triggers the save that brings the mode back to 0600.
  ASSERT_TRUE(store.Set("access-token", "secret"));
  EXPECT_EQ(Mode(path), 0600u);
}

// Renders a typed read as "value" or "ERR <message>" so one table covers every kind.
template <typename T>
std::string Show(const ConfigRead<T>& read, const std::function<std::string(const T&)>& text) {
  // The error text is shown with a prefix, so a failed read can't be mistaken for a stored string.
  return read ? text(*read) : "ERR " + read.error().Message();
}

// Calls the typed read that belongs to `kind`, always for the key "k", and returns its result as
// text.
std::string ReadAs(PluginConfig& store, std::string_view kind) {
  auto join = [](const auto& list) {
    std::vector<std::string> parts;
    for (const auto& v : list) {
      // Strings are added as they are because WriteJson would put quotes around them; numbers go
      // through WriteJson to get their shortest form.
      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
        parts.push_back(v);
      } else {
        parts.push_back(WriteJson(nlohmann::json(v)).value());
      }
    }
    return Join(parts, ",");
  };
  auto json = [](const nlohmann::json& v) { return WriteJson(v).value(); };
  auto number = [](const auto& v) { return WriteJson(nlohmann::json(v)).value(); };
  // The type is named explicitly because a template parameter can't be deduced through
  // std::function from a lambda.
  if (kind == "string") return Show<std::string>(store.GetString("k"), [](auto& v) { return v; });
  if (kind == "string-default") {
    return Show<std::string>(store.GetStringWithDefault("k", "dflt"), [](auto& v) { return v; });
  }
  if (kind == "bool") return Show<bool>(store.GetBool("k"), number);
  if (kind == "bool-default") return Show<bool>(store.GetBoolWithDefault("k", true), number);
  if (kind == "int") return Show<long long>(store.GetInt("k"), number);
  if (kind == "int-default") return Show<long long>(store.GetIntWithDefault("k", 7), number);
  if (kind == "float") return Show<double>(store.GetFloat("k"), number);
  if (kind == "float-default") return Show<double>(store.GetFloatWithDefault("k", 2.5), number);
  if (kind == "slice") return Show<nlohmann::json>(store.GetSlice("k"), json);
  if (kind == "[]string") return Show<std::vector<std::string>>(store.GetStringSlice("k"), join);
  if (kind == "[]int") return Show<std::vector<long long>>(store.GetIntSlice("k"), join);
  if (kind == "[]float") return Show<std::vector<double>>(store.GetFloatSlice("k"), join);
  if (kind == "map") return Show<nlohmann::json>(store.GetStringMap("k"), json);
  if (kind == "map-string") {
    return Show<std::map<std::string, std::string>>(store.GetStringMapString("k"), [](auto& m) {
      std::vector<std::string> parts;
      // std::map iterates in key order, so the joined text is the same whatever the order in the
      // file.
      for (const auto& [k, v] : m) parts.push_back(k + "=" + v);
      return Join(parts, ",");
    });
  }
  // No case expects this text, so a misspelled kind in the table fails visibly.
  return "unknown kind";
}

TEST(PluginConfigTest, TypedReadsConvertOrFail) {
  // The common start of the type errors; each case adds the expected type and the type that was
  // found.
  const std::string err = "ERR plugin config: invalid type of value for key 'k', expected type ";
  struct Case {
    std::string_view stored;  // JSON text of the member "k"; empty: no member
    std::string_view kind;
    std::string expected;
  };
  // A JSON number 5.9 is cut to 5, but the text "5.9" is no integer. Text may carry a base: "0x1F"
  // is 31, and "017" is octal 15, which is why "08" fails. Underscores must stand between digits
  // or after the prefix. The largest 64-bit value is accepted, one more is refused. Null reads
  // like a missing member, and one bad list element fails the whole read. As text, 1e21 is written
  // out in full, unlike in the file.
  const Case cases[] = {
      {"\"abc\"", "string", "abc"},
      {"12", "string", "12"},
      {"1.5", "string", "1.5"},
      {"1e21", "string", "1000000000000000000000"},
      {"1e-7", "string", "0.0000001"},
      {"true", "string", "true"},
      {"[1]", "string", err + "string, but got []interface {}"},
      {"{\"a\":1}", "string", err + "string, but got map[string]interface {}"},
      {"null", "string", ""},
      {"", "string", ""},
      {"", "string-default", "dflt"},
      {"null", "string-default", "dflt"},
      {"\"x\"", "string-default", "x"},
      {"true", "bool", "true"},
      {"\"T\"", "bool", "true"},
      {"\"True\"", "bool", "true"},
      {"\"1\"", "bool", "true"},
      {"\"False\"", "bool", "false"},
      {"\"0\"", "bool", "false"},
      {"\"yes\"", "bool", err + "bool, but got string"},
      {"\"tRue\"", "bool", err + "bool, but got string"},
      {"1", "bool", err + "bool, but got float64"},
      {"", "bool", "false"},
      {"", "bool-default", "true"},
      {"12", "int", "12"},
      {"5.9", "int", "5"},
      {"-5.9", "int", "-5"},
      {"\"12\"", "int", "12"},
      {"\"5.9\"", "int", err + "int, but got string"},
      {"\"-42\"", "int", "-42"},
      {"\"+7\"", "int", "7"},
      {"\"0x1F\"", "int", "31"},
      {"\"0o17\"", "int", "15"},
      {"\"017\"", "int", "15"},
      {"\"0b101\"", "int", "5"},
      {"\"1_000\"", "int", "1000"},
      {"\"0x_1f\"", "int", "31"},
      {"\"_1\"", "int", err + "int, but got string"},
      {"\"1__0\"", "int", err + "int, but got string"},
      {"\"1_\"", "int", err + "int, but got string"},
      {"\"08\"", "int", err + "int, but got string"},
      {"\"0x\"", "int", err + "int, but got string"},
      {"\"9223372036854775807\"", "int", "9223372036854775807"},
      {"\"9223372036854775808\"", "int", err + "int, but got string"},
      {"1e300", "int", err + "int, but got float64"},
      {"true", "int", err + "int, but got bool"},
      {"", "int-default", "7"},
      {"1.5", "float", "1.5"},
      {"\"2.25\"", "float", "2.25"},
      {"\"1e3\"", "float", "1000"},
      {"\"abc\"", "float", err + "float, but got string"},
      {"false", "float", err + "float, but got bool"},
      {"", "float-default", "2.5"},
      {"[1,\"a\"]", "slice", "[1,\"a\"]"},
      {"\"x\"", "slice", err + "[]interface{}, but got string"},
      {"", "slice", "[]"},
      {"[\"a\",1,true]", "[]string", "a,1,true"},
      {"\"a\"", "[]string", err + "[]string, but got string"},
      {"[\"a\",null]", "[]string", err + "[]string, but got []interface {}"},
      {"", "[]string", ""},
      {"[1,\"2\",3.7]", "[]int", "1,2,3"},
      {"[1,\"x\"]", "[]int", err + "[]int, but got []interface {}"},
      {"[1.5,\"2\"]", "[]float", "1.5,2"},
      {"[true]", "[]float", err + "[]float64, but got []interface {}"},
      {"{\"a\":1}", "map", "{\"a\":1}"},
      {"[1]", "map", err + "map[string]interface{}, but got []interface {}"},
      {"", "map", "{}"},
      {"{\"api-url\":\"u\",\"port\":8443}", "map-string", "api-url=u,port=8443"},
      {"{\"a\":[1]}", "map-string", err + "map[string]string, but got map[string]interface {}"},
      {"\"x\"", "map-string", err + "map[string]string, but got string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " of " + std::string(c.stored));
    // A fresh directory for each case, so no file from the previous one is picked up.
    TempDir dir;
    std::string path = dir.Path("config.json");
    // An empty `stored` writes an object without "k", which is how the missing-member cases come
    // about.
    WriteText(path, c.stored.empty() ? "{}" : "{\"k\": " + std::string(c.stored) + "}");
    PluginConfig store(path);
    EXPECT_EQ(ReadAs(store, c.kind), c.expected);
  }
}

// A stored null behaves like a missing key in Exists, Get and GetWithDefault, so the default is
// used.
TEST(PluginConfigTest, NullCountsAsAbsent) {
  TempDir dir;
  WriteText(dir.Path("config.json"), R"({"a": null, "b": "x"})");
  PluginConfig store(dir.Path("config.json"));
  EXPECT_FALSE(store.Exists("a"));
  EXPECT_FALSE(store.Get("a").has_value());
  EXPECT_EQ(store.GetWithDefault("a", "d"), "d");
  EXPECT_TRUE(store.Exists("b"));
  EXPECT_EQ(store.GetWithDefault("b", "d"), "x");
  EXPECT_FALSE(store.Exists("missing"));
}

TEST(PluginConfigTest, LoadsOnceOnFirstUse) {
  TempDir dir;
  std::string path = dir.Path("plugins/varnis/config.json");
  PluginConfig store(path);
  // Constructing the store creates neither directories nor a file.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("plugins")));  // nothing read yet

  EXPECT_EQ(store.GetString("a").value(), "");
  EXPECT_EQ(ReadText(path), "{}");
  // Changes the file after the first load to prove that later reads are answered from memory.
  WriteText(path, R"({"a": "changed behind our back"})");
  EXPECT_EQ(store.GetString("a").value(), "");  // the first load stands

  // A second store has its own load state, so it reads the changed file. Eight threads trigger
  // that first load together.
  PluginConfig racing(path);
  std::vector<std::thread> threads;
  std::atomic<int> seen{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      // A thread that got ahead of the load would see an empty string and not be counted, so a
      // total of 8 means they all waited for it.
      if (racing.GetString("a").value() == "changed behind our back") ++seen;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(seen.load(), 8);
  // One entry means that config.json stands alone, with no temporary or set-aside file left by the
  // saves or the racing load.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path("plugins/varnis")), {}), 1);
}

TEST(PluginConfigTest, DamagedFileIsSetAsideNotLost) {
  // A cut-off object, and two texts that are valid JSON but not an object. All three count as
  // damaged, since the store needs named members at the top level.
  for (std::string_view content : {"{\"access-token\": \"tok\",", "[1, 2]", "\"text\""}) {
    SCOPED_TRACE(content);
    TempDir dir;
    std::string path = dir.Path("config.json");
    WriteText(path, std::string(content));
    CapturedStdLog log;
    PluginConfig store(path);
    // Damage does not fail the load; the store carries on empty, and the old content lives on in
    // the backup.
    EXPECT_TRUE(store.Load());
    EXPECT_FALSE(store.Exists("access-token"));
    ASSERT_TRUE(store.Set("namespace", "ns"));
    EXPECT_EQ(ReadText(path), "{\n  \"namespace\": \"ns\"\n}");

    std::vector<std::string> backups;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      // The backup's name has a further part after this prefix, so it is looked for by its
      // beginning.
      if (entry.path().filename().string().starts_with("config.json.corrupt-")) {
        backups.push_back(entry.path().string());
      }
    }
    // Must stop on a mismatch, because backups[0] is used next.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(ReadText(backups[0]), content);
    // The reason in the parentheses differs between the three contents, so the message is checked
    // around it.
    EXPECT_THAT(log.Lines(), StartsWith("configuration file " + path + " could not be read ("));
    EXPECT_THAT(log.Lines(),
                HasSubstr("); moved it to " + backups[0] + " and started an empty one\n"));
  }
}

// Blank content holds nothing worth keeping, so it is replaced by an empty object without a
// message, unlike a damaged file.
TEST(PluginConfigTest, EmptyFileIsTreatedAsMissing) {
  TempDir dir;
  WriteText(dir.Path("config.json"), " \n");
  CapturedStdLog log;
  PluginConfig store(dir.Path("config.json"));
  EXPECT_TRUE(store.Load());
  EXPECT_EQ(ReadText(dir.Path("config.json")), "{}");
  EXPECT_EQ(log.Raw(), "");
}

TEST(PluginConfigTest, UnreadableFileFailsTheLoadAndIsNeverOverwritten) {
  TempDir dir;
  // A directory where the file should be cannot be read (even by root), like a file without
  // read permission.
  std::string path = dir.Path("config.json");
  std::filesystem::create_directories(path);
  PluginConfig store(path);
  auto loaded = store.Load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message, "read " + path + ": Is a directory");
  // After the failed load, reads still answer as if the store were empty.
  EXPECT_EQ(store.GetString("namespace").value(), "");
  // Changes are refused with the load's own error. Saving now would replace content that the store
  // has never seen.
  auto set = store.Set("namespace", "ns");
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().message, loaded.error().message);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // Nothing was set aside and no temporary file was left next to it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(PluginConfigTest, PermissionDeniedFailsTheLoad) {
  // Root ignores permission bits, so the load would succeed and the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  std::string path = dir.Path("config.json");
  WriteText(path, R"({"access-token": "tok"})");
  ::chmod(path.c_str(), 0);
  PluginConfig store(path);
  auto loaded = store.Load();
  ASSERT_FALSE(loaded);
  // Here the opening itself fails, while a directory fails at the reading step, so the message
  // starts with "open" and not "read".
  EXPECT_EQ(loaded.error().message, "open " + path + ": Permission denied");
  EXPECT_FALSE(store.Set("a", 1));
  ::chmod(path.c_str(), 0600);
  // The mode is restored first so that the test can read the file, which must still hold its
  // original text.
  EXPECT_EQ(ReadText(path), R"({"access-token": "tok"})");
}

TEST(PluginConfigTest, FailedSaveKeepsTheChangeAndSaysWhy) {
  TempDir dir;
  std::string path = dir.Path("varnis/config.json");
  PluginConfig store(path);
  // Creates the directory and completes the load, so removing the directory makes just the save
  // fail.
  ASSERT_TRUE(store.Load());
  std::filesystem::remove_all(dir.Path("varnis"));
  auto set = store.Set("namespace", "ns");
  ASSERT_FALSE(set);
  EXPECT_THAT(set.error().message, StartsWith("Unable to save plugin config: open " + path));
  // The change stays in memory although the save failed, so the running command can still use it.
  // That differs from a failed load, after which Set changes nothing.
  EXPECT_EQ(store.GetString("namespace").value(), "ns");
}

}  // namespace
}  // namespace vn::config
