/*
 * Pins down the UTF-8 helpers with tables of bytes and code points, and with a round trip that
 * feeds the encoder's output back to the decoder. The tests share one rule: where no valid
 * sequence starts, decoding gives -1 and a length of 1, so a caller can step over that byte and go
 * on. Counting follows the same step.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

namespace vn {
namespace {

TEST(DecodeUtf8Test, ValidSequencesAndEachKindOfInvalidOne) {
  struct Case {
    std::string_view text;
    std::int32_t value;
    std::size_t length;
  };
  for (const Case& c : {
           Case{"a", 'a', 1},
           {"\x7f", 0x7F, 1},
           {"\xc3\xa9x", 0xE9, 2},
           {"\xe6\x97\xa5", 0x65E5, 3},
           {"\xef\xbf\xbf", 0xFFFF, 3},
           {"\xf0\x9f\x98\x80", 0x1F600, 4},
           {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
           // Invalid: one byte at a time.
           {"\x80", -1, 1},
           {"\xbf\x80", -1, 1},
           {"\xc0\x80", -1, 1},          // overlong NUL
           {"\xc1\xbf", -1, 1},          // overlong
           {"\xe0\x80\x80", -1, 1},      // overlong
           {"\xf0\x80\x80\x80", -1, 1},  // overlong
           {"\xed\xa0\x80", -1, 1},      // surrogate
           {"\xed\xbf\xbf", -1, 1},      // surrogate
           {"\xf4\x90\x80\x80", -1, 1},  // above U+10FFFF
           {"\xf5\x80\x80\x80", -1, 1},
           {"\xff", -1, 1},
           {"\xc3", -1, 1},          // cut
           {"\xe6\x97", -1, 1},      // cut
           {"\xf0\x9f\x98", -1, 1},  // cut
           {"\xc3x", -1, 1},
       }) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    CodePoint point = DecodeUtf8(c.text);
    EXPECT_EQ(point.value, c.value);
    EXPECT_EQ(point.length, c.length);
    EXPECT_EQ(point.valid(), c.value >= 0);
  }
  // The second argument is where decoding starts: 1 skips the x and reads the two bytes after it.
  EXPECT_EQ(DecodeUtf8("x\xc3\xa9", 1).value, 0xE9);
}

TEST(AppendUtf8Test, EncodesWhatDecodeReads) {
  // The values flank the points where the encoded length grows (0x7F and 0x80, 0x7FF and 0x800)
  // and the surrogate gap between 0xD7FF and 0xE000, whose values would decode as invalid.
  for (std::int32_t value :
       {0x00, 0x41, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF}) {
    SCOPED_TRACE(value);
    std::string text;
    AppendUtf8(text, value);
    CodePoint point = DecodeUtf8(text);
    EXPECT_EQ(point.value, value);
    EXPECT_EQ(point.length, text.size());
  }
}

TEST(CountCodePointsTest, EachInvalidByteCountsOne) {
  EXPECT_EQ(CountCodePoints(""), 0u);
  EXPECT_EQ(CountCodePoints("--name"), 6u);
  EXPECT_EQ(CountCodePoints("café 日本"), 7u);
  EXPECT_EQ(CountCodePoints("\xf0\x9f\x98\x80"), 1u);
  // The literal is split because b is a hex digit and would otherwise join the \x80 escape.
  EXPECT_EQ(CountCodePoints("a\x80"
                            "b"),
            3u);
  // The cut sequence counts 1 for its lead byte, then 1 for the continuation byte left alone.
  EXPECT_EQ(CountCodePoints("\xe6\x97"), 2u);
}

TEST(Utf8BytesTest, LeadAndContinuationBytes) {
  struct Case {
    unsigned char byte;
    std::size_t sequence_length;
    bool continuation;
  };
  // 0xC0 and 0xC1 could start only overlong forms, and 0xF5 upwards only values above U+10FFFF, so
  // they get length 0 without being continuation bytes.
  const Case cases[] = {
      {0x00, 1, false}, {0x7F, 1, false}, {0x80, 0, true},  {0xBF, 0, true},  {0xC0, 0, false},
      {0xC1, 0, false}, {0xC2, 2, false}, {0xDF, 2, false}, {0xE0, 3, false}, {0xEF, 3, false},
      {0xF0, 4, false}, {0xF4, 4, false}, {0xF5, 0, false}, {0xFF, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(Utf8SequenceLength(c.byte), c.sequence_length);
    EXPECT_EQ(IsUtf8Continuation(c.byte), c.continuation);
  }
}

TEST(CodePointColumnsTest, NarrowWideAndCombining) {
  EXPECT_EQ(CodePointColumns('a'), 1);
  EXPECT_EQ(CodePointColumns(0xE9), 1);     // é
  EXPECT_EQ(CodePointColumns(0x65E5), 2);   // 日
  EXPECT_EQ(CodePointColumns(0x1F600), 2);  // an emoji
  EXPECT_EQ(CodePointColumns(0x0301), 0);   // a combining acute accent
}

}  // namespace
}  // namespace vn
