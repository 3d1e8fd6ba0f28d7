/*
 * Checks a Sprintf that follows the formatting rules of Go's fmt package, including Go's type
 * names and its way of reporting mistakes inside the text. Both tests are tables of format,
 * arguments and expected text run through the same call. The second table covers formats that
 * don't fit their arguments.
 */
#include "i18n/printf.h"

#include <gtest/gtest.h>

namespace vn {
namespace {

struct Case {
  std::string_view format;
  FormatArgs args;
  std::string_view expected;
};

TEST(SprintfTest, Verbs) {
  // Halves round to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. A sign counts towards
  // a zero-padded width: -42 in five places is -0042. The precision of %s counts characters and
  // not bytes, so %.2s keeps two characters of three bytes each.
  const Case cases[] = {
      {"plain text", {}, "plain text"},
      {"%s and %s", {"a", std::string("b")}, "a and b"},
      {"%d items", {42}, "42 items"},
      {"%d", {-7L}, "-7"},
      {"%d", {18446744073709551615ULL}, "18446744073709551615"},
      {"%v|%v|%v|%v", {"x", 3, true, Error("boom")}, "x|3|true|boom"},
      {"%s", {Error("disk full")}, "disk full"},
      {"%t %t", {true, false}, "true false"},
      {"%q", {"a \"b\" \\ c\n\t"}, R"("a \"b\" \\ c\n\t")"},
      {"%q", {"caf\xc3\xa9 \x01 \x7f \xc2\x85 \xe2\x80\xa8"}, R"("café \x01 \x7f \u0085 \u2028")"},
      {"%q", {"bad \xff byte"}, R"("bad \xff byte")"},
      {"%q", {65}, "'A'"},
      {"%q", {Error("x\"y")}, R"("x\"y")"},
      {"%T %T %T %T %T %T",
       {"s", 1, 2u, 1.5, false, Error("e")},
       "string int uint float64 bool *errors.errorString"},
      {"%T", {FormatArg::WithTypeName("[]", "array")}, "array"},
      {"%.0fms", {12.5}, "12ms"},
      {"%.0fms", {13.5}, "14ms"},
      {"%.0f", {0.4}, "0"},
      {"%.2f", {3.14159}, "3.14"},
      {"%f", {1.5}, "1.500000"},
      {"%v %v %v %v", {1.5, 100.0, 1e6, 0.0001}, "1.5 100 1e+06 0.0001"},
      {"%v %v", {123456789.0, 0.00001234}, "1.23456789e+08 1.234e-05"},
      {"100%% done", {}, "100% done"},
      {"[%5s][%-5s][%03d][%05d]", {"ab", "cd", 7, -42}, "[   ab][cd   ][007][-0042]"},
      {"%.2s", {"日本語"}, "日本"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Sprintf(c.format, c.args), c.expected);
  }
}

TEST(SprintfTest, MistakesAreShownInTheText) {
  // A wrong type is reported as verb, type and value, and leftover arguments are listed at the
  // end. When an oversized width swallows the rest of the format, no verb remains to use up the
  // argument, so it is also reported as EXTRA.
  const Case cases[] = {
      {"%d and %s", {1}, "1 and %!s(MISSING)"},
      {"%v", {}, "%!v(MISSING)"},
      {"%d", {"x"}, "%!d(string=x)"},
      {"%s", {5}, "%!s(int=5)"},
      {"%t", {"yes"}, "%!t(string=yes)"},
      {"%d", {true}, "%!d(bool=true)"},
      {"%.0f", {3}, "%!f(int=3)"},
      {"%d", {Error("boom")}, "%!d(*errors.errorString=&{boom})"},
      {"%z", {"a"}, "%!z(string=a)"},
      {"a %s", {"b", "c", 4}, "a b%!(EXTRA string=c, int=4)"},
      {"none", {Error("e")}, "none%!(EXTRA *errors.errorString=e)"},
      {"ends with %", {}, "ends with %!(NOVERB)"},
      // A runaway width or precision takes the rest of the text (found by fuzzing: it overflowed).
      {"a%22222222222.t b", {1}, "a%!(NOVERB)%!(EXTRA int=1)"},
      {"a%.99999999999d b", {1}, "a%!(NOVERB)%!(EXTRA int=1)"},
      {"%1000001d|", {}, "%!d(MISSING)|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Sprintf(c.format, c.args), c.expected);
  }
}

}  // namespace
}  // namespace vn
