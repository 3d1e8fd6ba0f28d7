/*
 * Checks the text that may reach a terminal and the scan that limits JSON nesting. Escaping is
 * tried on whole strings and on pieces, where a sequence may be cut at any byte; the nesting scan
 * returns a byte offset, and PositionAt turns such an offset into a line and column.
 */
#include "core/terminal_text.h"

#include <gtest/gtest.h>

#include "core/json_nesting.h"

namespace vn {
namespace {

TEST(EscapeControlsTest, ControlsAreShownAndColoursAndTextKept) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // Colour sequences pass, but other sequences, unfinished ones and a three-digit colour number
  // are shown as text. Some literals are split because a hex escape swallows following hex digits:
  // \x07 and b would merge.
  const Case cases[] = {
      {"plain\ttext\n", "plain\ttext\n"},
      {"a\x1b]52;c;SGVsbG8=\x07"
       "b",
       "a\\x1b]52;c;SGVsbG8=\\x07b"},
      {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
      {"\r\x7f\x01", "\\x0d\\x7f\\x01"},
      {"\x1b[1mbold\x1b[0m \x1b[31;1mred\x1b[0m", "\x1b[1mbold\x1b[0m \x1b[31;1mred\x1b[0m"},
      {"\x1b[123m", "\\x1b[123m"},
      {"C1 \xc2\x9b"
       "1m and raw \x9b",
       "C1 \\u009b1m and raw \\x9b"},
      {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xc2\xa0",
       "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xc2\xa0"},
      {"end\x1b", "end\\x1b"},
      {"end\x1b[3", "end\\x1b[3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EscapeControls(c.text), c.shown);
  }
}

TEST(EscapeControlsTest, ASequenceCutBetweenWritesIsJoined) {
  ControlEscaper escaper;
  std::string out;
  // The cuts fall inside a colour sequence and inside the two-byte character c2 9b, so the escaper
  // must hold back an undecided ending until the next piece.
  for (std::string_view piece : {"a\x1b", "[3", "2;1mX\x1b[0m\xc2", "\x9b", "\x1b", "]0;t\x07"}) {
    escaper.Append(piece, out);
  }
  // Finish() comes last, because an incomplete ending could still be held back.
  escaper.Finish(out);
  EXPECT_EQ(out, "a\x1b[32;1mX\x1b[0m\\u009b\\x1b]0;t\\x07");
}

TEST(JsonNestingTest, DepthIsCountedOutsideStrings) {
  EXPECT_EQ(JsonNestingBeyond(R"({"a":[[1]]})", 3), std::nullopt);
  // The brace is depth 1 and the brackets at offsets 5, 6 and 7 are depths 2, 3 and 4, so 7 is the
  // first offset beyond 3.
  EXPECT_EQ(JsonNestingBeyond(R"({"a":[[[1]]]})", 3), 7u);
  EXPECT_EQ(JsonNestingBeyond(R"({"a":"[[[[[\"[[[["})", 1), std::nullopt);
  EXPECT_EQ(JsonNestingBeyond("[]]][[", 1), 5u) << "closing more than was opened counts nothing";
  EXPECT_EQ(PositionAt("ab\ncd\né\nx", 9).line, 4u);
  EXPECT_EQ(PositionAt("ab\ncd\néx", 8).column, 2u) << "é is one character";
  // An offset past the end is held to the position just after the last character.
  EXPECT_EQ(PositionAt("ab", 100).column, 3u);
}

}  // namespace
}  // namespace vn
