#include "ui/display_width.h"

#include <utf8proc.h>

namespace vn::ui {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips up to two digits from `pos`; returns how many were skipped.
std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  std::size_t n = 0;
  while (n < 2 && pos + n < text.size() && IsDigit(text[pos + n])) ++n;
  return n;
}

}  // namespace

std::size_t ColorSequenceLength(std::string_view text, std::size_t pos) {
  if (pos + 2 >= text.size() || text[pos] != '\x1b' || text[pos + 1] != '[') return 0;
  std::size_t i = pos + 2;
  i += SkipDigits(text, i);
  if (i < text.size() && text[i] == ';') {
    std::size_t digits = SkipDigits(text, i + 1);
    if (digits > 0) i += 1 + digits;
  }
  if (i < text.size() && (text[i] == 'm' || text[i] == '|' || text[i] == 'K')) return i + 1 - pos;
  return 0;
}

int DisplayWidth(std::string_view text) {
  int width = 0;
  std::size_t i = 0;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  while (i < text.size()) {
    unsigned char c = bytes[i];
    if (c >= 0x20 && c < 0x7f) {
      ++width;
      ++i;
      continue;
    }
    if (c == 0x1b) {
      if (std::size_t n = ColorSequenceLength(text, i); n > 0) {
        i += n;
        continue;
      }
    }
    if (c < 0x80) {  // control characters take no column
      ++i;
      continue;
    }
    utf8proc_int32_t code = 0;
    utf8proc_ssize_t n =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(text.size() - i), &code);
    if (n <= 0) {  // a byte that is not valid UTF-8 shows as one replacement character
      ++width;
      ++i;
      continue;
    }
    if (code >= 0xa0) width += utf8proc_charwidth(code);  // C1 controls take no column
    i += static_cast<std::size_t>(n);
  }
  return width;
}

}  // namespace vn::ui
