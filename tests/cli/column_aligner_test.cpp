/*
 * Checks that tab-separated cells are padded into columns. A column's width comes from the
 * neighbouring lines that have a cell there, so a line without a tab starts a new block. Widths
 * count code points, and the text after the last tab is not padded.
 */
#include "cli/column_aligner.h"

#include <gtest/gtest.h>

namespace vn::cli {
namespace {

TEST(AlignColumnsTest, Cases) {
  struct Case {
    const char* title;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"no tabs", "plain\ntext\n", "plain\ntext\n"},
      {"one column", "  a\tone\n  long\ttwo\n", "  a     one\n  long  two\n"},
      {"continuation lines start with a tab", "  --x value\tFirst line.\n\t second line\n  -y\tZ\n",
       "  --x value  First line.\n              second line\n  -y         Z\n"},
      {"a line without tab ends the block", "a\t1\nbreak\nlonger\t2\n", "a  1\nbreak\nlonger  2\n"},
      {"nested columns of empty cells", "ab\tkeys:\n\t\t\tk1\n\t\t\tk2\n",
       "ab  keys:\n        k1\n        k2\n"},
      {"second column per block", "a\tb\tc\naa\tbbbb\tc\n", "a   b     c\naa  bbbb  c\n"},
      {"trailing tab", "a\t\nbb\tx\n", "a   \nbb  x\n"},
      {"no final newline", "a\tb\ncc\td", "a   b\ncc  d"},
      {"code points, not bytes", "日本\tx\nabc\ty\n", "日本   x\nabc  y\n"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(AlignColumns(c.in), c.out);
  }
}

TEST(AlignColumnsTest, MinimumWidthAndPadding) {
  // A column is the larger of the minimum and the cell plus padding: max(6, 1 + 1) = 6 here, and
  // max(1, 3 + 4) = 7 below.
  EXPECT_EQ(AlignColumns("a\tb\n", 6, 1), "a     b\n");
  EXPECT_EQ(AlignColumns("abc\tb\n", 1, 4), "abc    b\n");
}

}  // namespace
}  // namespace vn::cli
