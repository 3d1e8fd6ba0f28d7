/*
 * Checks how a flag turns into its line in the help text and how its comma-separated name string
 * is split. The help cases build flags with the factories and compare the whole line: dashed names
 * with a placeholder, a tab, the trimmed usage, then the default.
 */
#include "cli/flag.h"

#include <gtest/gtest.h>

namespace vn::cli {
namespace {

TEST(FlagHelpLineTest, Forms) {
  // The empty middle item is left out of the printed default.
  Flag list_with_defaults = Flag::TextList("tag, t", "Tags.");
  list_with_defaults.default_list = {"a", "", "b c"};
  struct Case {
    Flag flag;
    const char* line;
  };
  // An integer shows its default even at 0; a text flag without one shows nothing. A backquoted
  // word replaces "value", but a lone backtick stays as written.
  const Case cases[] = {
      {Flag::Text("namespace, n", "The namespace."), "--namespace value, -n value\tThe namespace."},
      {Flag::Text("trace", "Trace level.", "off"),
       "--trace value\tTrace level. (default: \"off\")"},
      {Flag::Switch("json", "Format output in JSON."), "--json\tFormat output in JSON."},
      {Flag::Switch("verbose, v", "Verbose."), "--verbose, -v\tVerbose."},
      {Flag::Int("broker, b", "Broker id."), "--broker value, -b value\tBroker id. (default: 0)"},
      {Flag::Int("count", "Count.", -3), "--count value\tCount. (default: -3)"},
      {Flag::TextList("config, c", "Set a `KEY=VALUE` pair."),
       "--config KEY=VALUE, -c KEY=VALUE\tSet a KEY=VALUE pair."},
      {Flag::TextList("item", "Items."), "--item value\tItems."},
      {list_with_defaults, "--tag value, -t value\tTags. (default: \"a\", \"b c\")"},
      {Flag::Text("x", "One `backtick only."), "-x value\tOne `backtick only."},
      {Flag::Text("q", "Quoted", "a\"b"), "-q value\tQuoted (default: \"a\\\"b\")"},
      {Flag::Text("blank", "  padded  \n"), "--blank value\tpadded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag.name);
    EXPECT_EQ(FlagHelpLine(c.flag), c.line);
  }
}

TEST(FlagTest, Names) {
  Flag flag = Flag::Text("name, n", "");
  EXPECT_EQ(flag.Names(), (std::vector<std::string>{"name", "n"}));
  EXPECT_EQ(flag.LongName(), "name");
  EXPECT_TRUE(flag.HasName("n"));
  // Names match whole, so a prefix is not enough.
  EXPECT_FALSE(flag.HasName("nam"));
  EXPECT_EQ(DashedName("n"), "-n");
  EXPECT_EQ(DashedName("name"), "--name");
}

}  // namespace
}  // namespace vn::cli
