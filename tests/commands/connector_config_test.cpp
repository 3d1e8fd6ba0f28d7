/*
 * Checks the rules that turn connector options into an output file: which format is chosen, what
 * the file is called, which task counts are valid, and how values are written as properties or
 * YAML. A refused format or file name comes back as nullopt, not as a fallback.
 */
#include "commands/connectors/connector_config.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

namespace vn::commands::connectors {
namespace {

TEST(ConnectorFormatTest, FromFormatAndJsonSwitch) {
  struct Case {
    std::string format;
    bool json;
    std::optional<std::string> chosen;
  };
  // "<default>" stands for no format given. The json switch then picks json, but next to an
  // explicit format it agrees only with json, in any case; even "properties", the default anyway,
  // is refused. An empty format is refused as well.
  const Case cases[] = {
      {"<default>", false, "properties"},
      {"<default>", true, "json"},
      {"JSON", true, "json"},
      {"yaml", true, std::nullopt},
      {"properties", true, std::nullopt},
      {"YAML", false, "yaml"},
      {"Properties", false, "properties"},
      {"json", false, "json"},
      {"yml", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format + (c.json ? " --json" : ""));
    EXPECT_EQ(ChooseFormat(c.format, c.json), c.chosen);
  }
}

// Only the extension of another known format is refused. Others, such as .txt or .yml, are kept
// and the right one is added, giving a.yml.yaml; the folder in dir.json/a does not count.
TEST(ConnectorFormatTest, FileNameTakesTheFormatsExtension) {
  struct Case {
    std::string file, format;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"out", "properties", "out.properties"},   {"out.properties", "properties", "out.properties"},
      {"out.txt", "json", "out.txt.json"},       {"a.yaml", "yaml", "a.yaml"},
      {"a.yml", "yaml", "a.yml.yaml"},           {"a.json", "properties", std::nullopt},
      {"a.properties", "yaml", std::nullopt},    {"a.yaml", "json", std::nullopt},
      {"dir.json/a", "yaml", "dir.json/a.yaml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.format);
    EXPECT_EQ(FileNameForFormat(c.file, c.format), c.name);
  }
}

TEST(ConnectorRequestTest, MaxTasksIsAWholeNumberOfAtLeastOne) {
  for (const char* good : {"1", "+2", "64"}) EXPECT_TRUE(ValidMaxTasks(good)) << good;
  for (const char* bad : {"0", "-1", "two", "", " 1", "1.0", "99999999999999999999"}) {
    EXPECT_FALSE(ValidMaxTasks(bad)) << bad;
  }
}

TEST(ConnectorRenderTest, PropertyValuesAreEscapedOnlyWhereTheyMustBe) {
  struct Case {
    std::string value, written;
  };
  // Backslashes and control characters are escaped; '=', '#', '!' and ':' stay, since inside a
  // .properties value they have no special meaning.
  const Case cases[] = {
      {"CN=a,O=b", "CN=a,O=b"}, {"h(1),h(2)", "h(1),h(2)"}, {"a b#!:", "a b#!:"}, {"a\nb", "a\\nb"},
      {"a\r\nb", "a\\r\\nb"},   {"C:\\x", "C:\\\\x"},       {"\tx\f", "\\tx\\f"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(EscapePropertyValue(c.value), c.written);
  }
}

TEST(ConnectorRenderTest, YamlValuesReadBackAsTheSameText) {
  api::VexaConnectorConfigResponse response{.Name = "1", .ConnectorClass = "true", .MaxTasks = "3"};
  // Many of these would be read as a boolean, number or null if written bare; "1:20" is a base-60
  // number in YAML 1.1.
  const std::vector<std::string> values = {
      "true", "No", "on",   "1",  "-2",  "0x1F",     "1.5e3",       ".inf", "1:20",   "null",
      "~",    "",   "a: b", "#c", "- d", "CN=a,O=b", "line\nbreak", "'q'",  "\"dq\"", "1-2-3"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    response.Topics = value;
    auto text = YamlText(response, "g/v1");
    ASSERT_TRUE(text) << text.error().message;
    YAML::Node cr = YAML::Load(*text);
    const YAML::Node topics = cr["spec"]["config"]["topics"];
    if (value.empty()) {
      // An empty value is written by leaving the key out.
      EXPECT_FALSE(topics.IsDefined());
      continue;
    }
    // This alone cannot show quoting, because the text is the same with or without it. The tag
    // tells them apart: yaml-cpp gives "?" to a plain scalar and "!" to a quoted one.
    EXPECT_EQ(topics.as<std::string>(), value);
    // A plain scalar would be typed by a YAML reader unless it is plain text.
    if (topics.Tag() == "?") {
      EXPECT_FALSE(value == "true" || value == "1" || value == "null") << *text;
    }
  }
  EXPECT_EQ(YAML::Load(*YamlText(response, "g/v1"))["metadata"]["name"].Tag(), "!");
}

}  // namespace
}  // namespace vn::commands::connectors
