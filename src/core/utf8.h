#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vn {

/// One code point read from UTF-8 text.
struct CodePoint {
  /// The code point, or -1 where the text holds no valid UTF-8 sequence.
  std::int32_t value = -1;
  /// The bytes it took; 1 for an invalid byte.
  std::size_t length = 1;

  bool valid() const { return value >= 0; }
};

/// The code point at `pos` (below text.size()). Overlong forms, surrogates, values above
/// U+10FFFF and cut sequences are invalid, one byte at a time.
CodePoint DecodeUtf8(std::string_view text, std::size_t pos = 0);

/// The columns the code point `value` takes on a terminal: 0 (combining marks, controls), 1 or 2
/// (wide characters).
int CodePointColumns(std::int32_t value);

/// Whether `byte` continues a UTF-8 sequence (10xxxxxx) rather than starting one.
constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

/// The length of the sequence the lead byte `byte` starts: 1 for ASCII, 2 to 4 for C2..F4, 0 for
/// a continuation byte or a byte no sequence starts with (C0, C1, F5..FF). The sequence itself is
/// checked by DecodeUtf8.
constexpr std::size_t Utf8SequenceLength(unsigned char byte) {
  return byte < 0x80                    ? 1
         : byte >= 0xC2 && byte <= 0xDF ? 2
         : byte >= 0xE0 && byte <= 0xEF ? 3
         : byte >= 0xF0 && byte <= 0xF4 ? 4
                                        : 0;
}

/// Appends the valid code point `value` in UTF-8.
void AppendUtf8(std::string& out, std::int32_t value);

/// The number of code points of `text`, each byte of it that is no valid UTF-8 counting as one:
/// the width of a text in a fixed-width layout.
inline std::size_t CountCodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    // ASCII without a call: help and completion count mostly English words.
    pos += static_cast<unsigned char>(text[pos]) < 0x80 ? 1 : DecodeUtf8(text, pos).length;
  }
  return count;
}

}  // namespace vn
