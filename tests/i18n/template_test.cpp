/*
 * Checks the replacement of {{.Name}} placeholders in message texts, using one table of text,
 * arguments and result.
 */
#include "i18n/template.h"

#include <gtest/gtest.h>

namespace vn::i18n {
namespace {

TEST(RenderTemplateTest, Placeholders) {
  struct Case {
    std::string_view text;
    TemplateArgs args;
    std::string_view expected;
  };
  // An absent argument gives "<no value>", but an empty one gives nothing. Other brace forms stay
  // as written. Inserted values aren't scanned again: V holds "{{.W}}" and that stays in the
  // output although W has a value.
  const Case cases[] = {
      {"", {}, ""},
      {"no placeholders", {{"Name", "x"}}, "no placeholders"},
      {"Run '{{.CLI}} vn init'", {{"CLI", "kubectl"}}, "Run 'kubectl vn init'"},
      {"{{.A}}{{.B}}", {{"A", "1"}, {"B", "2"}}, "12"},
      {"{{.Name}} and {{.Name}}", {{"Name", "x"}}, "x and x"},
      {"Run '{{.CLI}} vn init'", {}, "Run '<no value> vn init'"},
      {"{{ .Name }}", {{"Name", "spaced"}}, "spaced"},
      {"{{.Name}}", {{"Name", ""}}, ""},
      {"keeps {{if .X}} and {{.}} and {{ }}", {{"X", "1"}}, "keeps {{if .X}} and {{.}} and {{ }}"},
      {"unclosed {{.Name", {{"Name", "x"}}, "unclosed {{.Name"},
      {"value with braces: {{.V}}", {{"V", "{{.W}}"}, {"W", "no"}}, "value with braces: {{.W}}"},
      {"日本 {{.Name}} 語", {{"Name", "é"}}, "日本 é 語"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RenderTemplate(c.text, c.args), c.expected);
  }
}

}  // namespace
}  // namespace vn::i18n
