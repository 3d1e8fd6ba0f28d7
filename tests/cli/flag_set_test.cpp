/*
 * Checks the parsing of arguments into typed flag values, positional arguments and an error text.
 * A flag set holds the definitions and receives the values while the parser walks the words, so
 * each case starts with a fresh one. One mode accepts flags among positional arguments, the other
 * stops at the first positional. Values can also be set directly by name, with the same conversion
 * and messages as typed ones.
 */
#include "cli/flag_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vn::cli {
namespace {

// Covers each kind used here: text, switch, integer and list. Just trace has a default that is not
// empty, so it can show the difference between a default and a given value.
std::vector<Flag> TestFlags() {
  return {Flag::Text("name, n", "Name"), Flag::Switch("json", "JSON"),
          Flag::Int("broker, b", "Broker"), Flag::TextList("config, c", "Config"),
          Flag::Text("trace", "Trace", "off")};
}

TEST(ParseArgsTest, CommandArguments) {
  using Args = std::vector<std::string>;
  // When error is not empty, the name, json, broker and config values are placeholders that the
  // loop does not compare.
  struct Case {
    const char* title;
    Args args;
    Args positional;
    std::string name;
    bool json;
    long long broker;
    Args config;
    std::string error;
  };
  // The value starts after the first equals sign, so --name=a=b gives "a=b". A flag that needs a
  // value takes the next word even if it starts with a dash, so "--name --json" sets the name to
  // "--json". A switch never takes the next word: in "--json false" the word false is positional.
  // List values are kept whole, so "b=2;c=3" is one item. The 20-digit number exceeds long long
  // and gets its own message.
  const Case cases[] = {
      {"nothing", {}, {}, "", false, 0, {}, ""},
      {"flag before positional", {"--name", "a", "x"}, {"x"}, "a", false, 0, {}, ""},
      {"flag after positional", {"x", "--name", "a", "y"}, {"x", "y"}, "a", false, 0, {}, ""},
      {"equals form", {"--name=a=b"}, {}, "a=b", false, 0, {}, ""},
      {"one dash long name", {"-name", "a"}, {}, "a", false, 0, {}, ""},
      {"short name", {"-n", "a"}, {}, "a", false, 0, {}, ""},
      {"short name two dashes", {"--n=a"}, {}, "a", false, 0, {}, ""},
      {"empty value", {"--name="}, {}, "", false, 0, {}, ""},
      {"last text wins", {"-n", "a", "--name", "b", "-n", "c"}, {}, "c", false, 0, {}, ""},
      {"list appends",
       {"-c", "a=1", "x", "--config", "b=2;c=3"},
       {"x"},
       "",
       false,
       0,
       {"a=1", "b=2;c=3"},
       ""},
      {"switch", {"x", "--json"}, {"x"}, "", true, 0, {}, ""},
      {"switch takes no separate value", {"--json", "false"}, {"false"}, "", true, 0, {}, ""},
      {"switch with =false", {"--json", "--json=false"}, {}, "", false, 0, {}, ""},
      {"switch with =true", {"-json=true"}, {}, "", true, 0, {}, ""},
      {"integer", {"-b", "7"}, {}, "", false, 7, {}, ""},
      {"negative integer as next argument", {"--broker", "-1"}, {}, "", false, -1, {}, ""},
      {"value starting with a dash", {"--name", "--json"}, {}, "--json", false, 0, {}, ""},
      {"double dash ends flags",
       {"a", "--", "--json", "-n"},
       {"a", "--json", "-n"},
       "",
       false,
       0,
       {},
       ""},
      {"single dash is positional", {"-", "--json"}, {"-"}, "", true, 0, {}, ""},
      {"unknown long flag",
       {"x", "--bogus"},
       {"x"},
       "",
       false,
       0,
       {},
       "flag provided but not defined: -bogus"},
      {"unknown short flag with value",
       {"-h=1"},
       {},
       "",
       false,
       0,
       {},
       "flag provided but not defined: -h"},
      {"bad integer",
       {"--broker", "abc"},
       {},
       "",
       false,
       0,
       {},
       "invalid value \"abc\" for flag -broker: parse error"},
      {"integer with spaces",
       {"-b", " 1"},
       {},
       "",
       false,
       0,
       {},
       "invalid value \" 1\" for flag -b: parse error"},
      {"integer out of range",
       {"-b=99999999999999999999"},
       {},
       "",
       false,
       0,
       {},
       "invalid value \"99999999999999999999\" for flag -b: value out of range"},
      {"bad switch value",
       {"--json=maybe"},
       {},
       "",
       false,
       0,
       {},
       "invalid boolean value \"maybe\" for -json: parse error"},
      {"missing value", {"x", "--name"}, {"x"}, "", false, 0, {}, "flag needs an argument: -name"},
      {"three dashes", {"---name"}, {}, "", false, 0, {}, "bad flag syntax: ---name"},
      {"equals without name", {"-=x"}, {}, "", false, 0, {}, "bad flag syntax: -=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FlagSet flags(TestFlags());
    ParseOutcome outcome = ParseArgs(flags, c.args, ParseMode::kInterspersed);
    EXPECT_EQ(outcome.error, c.error);
    // Compared for failing cases too: the positional arguments read before the error are kept,
    // such as "x" in "x --bogus".
    EXPECT_EQ(outcome.positional, c.positional);
    if (!c.error.empty()) continue;
    // Read by long name even where a case typed the short one, so both spellings must store into
    // one value.
    EXPECT_EQ(flags.Text("name"), c.name);
    EXPECT_EQ(flags.Switch("json"), c.json);
    EXPECT_EQ(flags.Int("broker"), c.broker);
    EXPECT_EQ(flags.TextList("config"), c.config);
  }
}

TEST(ParseArgsTest, StopAtFirstPositionalLeavesTheRestUnparsed) {
  FlagSet flags(TestFlags());
  ParseOutcome outcome =
      ParseArgs(flags, {"--json", "topic", "--name", "a"}, ParseMode::kStopAtFirstPositional);
  EXPECT_EQ(outcome.error, "");
  // Everything from the first positional on is returned untouched, flags included, so that it can
  // be parsed later against another flag set.
  EXPECT_EQ(outcome.positional, (std::vector<std::string>{"topic", "--name", "a"}));
  EXPECT_TRUE(flags.Switch("json"));
  EXPECT_FALSE(flags.IsSet("name"));
}

TEST(FlagSetTest, IsSetAndDefaults) {
  FlagSet flags(TestFlags());
  // A default can be read but does not count as set.
  EXPECT_FALSE(flags.IsSet("trace"));
  EXPECT_EQ(flags.Text("trace"), "off");
  EXPECT_EQ(flags.Int("broker"), 0);
  ASSERT_TRUE(
      ParseArgs(flags, {"-n", "", "--trace", "info"}, ParseMode::kInterspersed).error.empty());
  // Given with an empty value, the flag still counts as set, so IsSet can tell "-n ''" from a
  // missing flag.
  EXPECT_TRUE(flags.IsSet("name"));
  EXPECT_TRUE(flags.IsSet("n"));
  EXPECT_EQ(flags.Text("name"), "");
  EXPECT_EQ(flags.Text("trace"), "info");
  EXPECT_FALSE(flags.IsSet("json"));
  // Asking for an undefined name is not an error: it reads as not set and as empty text.
  EXPECT_FALSE(flags.IsSet("unknown"));
  EXPECT_EQ(flags.Text("unknown"), "");
}

TEST(FlagSetTest, SetActsAsIfTyped) {
  FlagSet flags(TestFlags());
  ASSERT_TRUE(flags.Set("n", "given"));
  EXPECT_TRUE(flags.IsSet("name"));
  EXPECT_EQ(flags.Text("name"), "given");
  ASSERT_TRUE(flags.Set("json", "true"));
  EXPECT_TRUE(flags.Switch("json"));
  ASSERT_TRUE(flags.Set("config", "a"));
  // On a list, a second Set appends instead of replacing, and the alias adds to the same list.
  ASSERT_TRUE(flags.Set("c", "b"));
  EXPECT_EQ(flags.TextList("config"), (std::vector<std::string>{"a", "b"}));
  // Unlike reading, setting an undefined name fails. The messages use one dash, as they do for
  // parsed arguments.
  EXPECT_EQ(flags.Set("nothing", "x").error(), "no such flag -nothing");
  EXPECT_EQ(flags.Set("broker", "x").error(), "invalid value \"x\" for flag -broker: parse error");
}

TEST(FlagSetTest, ListDefaultsAreReplacedByTheFirstValue) {
  Flag list = Flag::TextList("item", "Items");
  list.default_list = {"d1", "d2"};
  FlagSet flags({list});
  EXPECT_EQ(flags.TextList("item"), (std::vector<std::string>{"d1", "d2"}));
  // The first given item drops both defaults and the second is appended, so the result is x, y and
  // not d1, d2, x, y.
  ASSERT_TRUE(
      ParseArgs(flags, {"--item", "x", "--item", "y"}, ParseMode::kInterspersed).error.empty());
  EXPECT_EQ(flags.TextList("item"), (std::vector<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace vn::cli
