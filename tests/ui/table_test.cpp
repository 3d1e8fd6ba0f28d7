/*
 * Pins the exact text that Table writes to a stream. Each test sets the process-wide colour switch
 * through ScopedColors, fills a Table over a string stream, prints it and compares the stream's
 * whole content, so a single space more or less fails. The expected texts share one layout: a cell
 * is padded to its column's width and followed by three spaces, while cells under the last header
 * get just the three spaces. Some tests print several times, which also fixes what a Table
 * remembers between calls to Print.
 */
#include "ui/table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>
#include <vector>

#include "ui/test_colors.h"

namespace vn::ui {
namespace {

// n must not be negative: the cast would turn it into a huge size and the string constructor would
// throw.
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(TableTest, PadsColumnsToTheWidestCellAndEndsEveryCellWithThreeSpaces) {
  ScopedColors off(false);
  std::ostringstream out;
  Table table(out, {"Name", "Value"});
  table.Add({"a", "1"});
  table.Add({"long-name", "2"});
  table.Print();
  // "long-name" sets the first column to 9, so "Name" gets 5 spaces of padding and "a" gets 8. "1"
  // is not padded to the 5 of "Value", because the last column has no padding.
  EXPECT_EQ(out.str(), "Name" + Spaces(5) + Spaces(3) + "Value" + Spaces(3) + "\n" +  //
                           "a" + Spaces(8) + Spaces(3) + "1" + Spaces(3) + "\n" +     //
                           "long-name" + Spaces(3) + "2" + Spaces(3) + "\n");
}

TEST(TableTest, SplitsMultiLineCellsIntoPhysicalRows) {
  ScopedColors off(false);
  std::ostringstream out;
  Table table(out, {"Key", "Value"});
  table.Add({"k", "first\nsecond"});
  table.Add({"x\ny\nz", "v"});
  table.Print();
  // The shorter cell of a split row is filled up with empty text. "y" is followed by 2 spaces of
  // padding, its 3 closing spaces and the 3 of the empty second cell, 8 in total.
  EXPECT_EQ(out.str(),
            "Key   Value   \n"
            "k     first   \n"
            "      second   \n"
            "x     v   \n"
            "y        \n"
            "z        \n");
}

// Measured first, then added and printed a row at a time: the same text as the table built
// whole (wide and multi-line cells coming last, the header narrower than some cells).
TEST(TableTest, MeasuredRowsPrintedInPiecesLookLikeTheWholeTable) {
  ScopedColors off(false);
  const std::vector<std::vector<std::string_view>> rows = {
      {"a", "1"}, {"k", "first\nmuch-longer-second"}, {"\xe6\x97\xa5\xe6\x9c\xac-x", "2"}};
  std::ostringstream whole, pieces;
  Table all(whole, {"Key", "Value"});
  Table measured(pieces, {"Key", "Value"});
  for (const auto& row : rows) {
    all.Add(std::span<const std::string_view>(row));
    // The measured table must see the rows before its first Print, because the header goes out
    // then and cannot be widened later. Without this the header would be laid out for "Key" (3)
    // instead of the last row's first cell (6 columns).
    measured.Measure({row[0], row[1]});
  }
  all.Print();
  for (const auto& row : rows) {
    measured.Add(std::span<const std::string_view>(row));
    // Each Print must write just the row added since the previous one; a row written twice would
    // break the comparison.
    measured.Print();
  }
  EXPECT_EQ(pieces.str(), whole.str());
}

TEST(TableTest, PrintsHeaderOnceAndWidthsOnlyGrow) {
  ScopedColors off(false);
  std::ostringstream out;
  Table table(out, {"A", "B"});
  table.Add({"a", "1"});
  table.Print();
  table.Add({"wider", "2"});
  table.Print();
  table.Add({"b", "3"});
  table.Print();
  // The first piece is printed at width 1 and stays as it is. "wider" raises the width to 5, and
  // "b" in the third piece still uses it: 4 spaces of padding plus 3.
  EXPECT_EQ(out.str(),
            "A   B   \n"
            "a   1   \n"
            "wider   2   \n"
            "b       3   \n");
}

TEST(TableTest, ColoursHeaderAndFirstCellAndPadsByDisplayWidth) {
  ScopedColors on(true);
  std::ostringstream out;
  Table table(out, {"Topic", "Note"});
  table.Add({"日本語", "\x1b[31mred\x1b[0m"});
  table.Add({"t", "plain"});
  table.Print();
  // Width counts terminal columns, not bytes: the three wide characters take 6 columns, so "Topic"
  // gets 1 space of padding and "t" gets 5. Padding follows the reset sequence and stays
  // uncoloured, and the escape sequences inside a cell pass through unchanged.
  EXPECT_EQ(out.str(), "\x1b[1mTopic\x1b[0m" + Spaces(1 + 3) + "\x1b[1mNote\x1b[0m   \n" +
                           "\x1b[36;1m日本語\x1b[0m   \x1b[31mred\x1b[0m   \n" +
                           "\x1b[36;1mt\x1b[0m" + Spaces(5 + 3) + "plain   \n");
}

TEST(TableTest, TakesRowsAsVectorsAndShortRows) {
  ScopedColors off(false);
  std::ostringstream out;
  Table table(out, {"A", "B", "C"});
  std::vector<std::string> row = {"aa", "b", "c"};
  table.Add(row);
  table.Add({"x"});
  table.Print();
  // A short row ends after its last given cell: "x" is padded to the width of "aa" and nothing is
  // written for B and C.
  EXPECT_EQ(out.str(),
            "A    B   C   \n"
            "aa   b   c   \n"
            "x    \n");
}

TEST(TableTest, CellsBeyondTheHeadersAreWrittenUnpadded) {
  ScopedColors off(false);
  std::ostringstream out;
  Table table(out, {"A", "B"});
  table.Add({"a", "bbb", "extra"});
  table.Add({"a", "b"});
  table.Print();
  // The second column counts as the last one even where a further cell follows it, so "b" is not
  // padded to the width of "bbb".
  EXPECT_EQ(out.str(),
            "A   B   \n"
            "a   bbb   extra   \n"
            "a   b   \n");
}

TEST(TableTest, KeepsEveryCellOfALargeTable) {
  ScopedColors off(false);
  std::ostringstream out;
  Table table(out, {"N", "Text"});
  std::string expected;
  const std::string huge(70000, 'h');  // larger than the storage blocks
  for (int i = 0; i < 20000; ++i) {
    std::string n = std::to_string(i);
    std::string text = i == 7001 ? huge : std::string(static_cast<std::size_t>(i % 13), 'x');
    // The strings handed over here die before Print runs, so the comparison holds only if the
    // table keeps its own copy of the text.
    table.Add({n, i % 5 == 0 ? "" : text});
    // The numbers go up to 19999, so the first column is 5 wide and the padding never becomes
    // negative. Row 7001 is not a multiple of 5, so its huge text is really written.
    expected += n + Spaces(5 - static_cast<int>(n.size()) + 3) + (i % 5 == 0 ? "" : text) + "   \n";
  }
  table.Print();
  // EXPECT_TRUE keeps a failure from printing both texts, which run to hundreds of kilobytes.
  EXPECT_TRUE(out.str() == "N       Text   \n" + expected);
}

}  // namespace
}  // namespace vn::ui
