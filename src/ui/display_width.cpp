#include "ui/display_width.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/utf8.h"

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
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
#ifdef __SSE2__
  // Table cells are mostly printable ASCII, one column a byte: 16 bytes are looked at a time
  // up to the first other one.
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7f);
  while (i + 16 <= text.size()) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Signed, bytes from 0x80 are below 0x20 too.
    __m128i other = _mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, del));
    if (int mask = _mm_movemask_epi8(other); mask != 0) {
      int plain = __builtin_ctz(static_cast<unsigned>(mask));
      i += static_cast<std::size_t>(plain);
      width += plain;
      break;
    }
    i += 16;
    width += 16;
  }
#endif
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
    CodePoint point = DecodeUtf8(text, i);
    if (!point.valid()) {  // a byte that is not valid UTF-8 shows as one replacement character
      ++width;
      ++i;
      continue;
    }
    if (point.value >= 0xa0) width += CodePointColumns(point.value);  // C1 controls take none
    i += point.length;
  }
  return width;
}

}  // namespace vn::ui
