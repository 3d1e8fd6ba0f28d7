#include "ui/display_width.h"

#include <gtest/gtest.h>

namespace vn::ui {
namespace {

TEST(DisplayWidthTest, CountsTerminalColumns) {
  struct Case {
    std::string_view text;
    int width;
  };
  for (const Case& c : {
           Case{"", 0},
           {"abc", 3},
           {"日本", 4},
           {"a日b", 4},
           {"한국어", 6},
           {"ｱｲ", 2},                     // half-width katakana
           {"caf\xc3\xa9", 4},            // precomposed é
           {"cafe\xcc\x81", 4},           // e + combining acute accent
           {"\xc2\xb1", 1},               // ambiguous width counts one
           {"a\tb", 2},                   // control characters take no column
           {"\x1b[36;1mname\x1b[0m", 4},  // colour sequences take none
           {"\x1b[1m日本\x1b[0m", 4},
           {"\x1b[Kx\x1b[12;34|", 1},  // erase-line and "|" endings
           {"\x1b[m", 0},
           {"\x1b[123m", 5},  // three digits: not a colour sequence
           {"\xff", 1},       // invalid UTF-8 shows as one character
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DisplayWidth(c.text), c.width);
  }
}

TEST(DisplayWidthTest, FindsColorSequences) {
  struct Case {
    std::string_view text;
    std::size_t length;
  };
  for (const Case& c : {
           Case{"\x1b[0m", 4},
           {"\x1b[31;1mX", 7},
           {"\x1b[5;12K", 7},
           {"\x1b[|", 3},
           {"\x1b[1;m", 0},  // ";" must be followed by a digit
           {"\x1b[", 0},
           {"x\x1b[0m", 0},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ColorSequenceLength(c.text, 0), c.length);
  }
}

}  // namespace
}  // namespace vn::ui
