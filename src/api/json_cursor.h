#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "api/array_stream.h"

namespace vn::api {

namespace json_detail {

// The bytes a string holds as they are: printable ASCII but the quote and the backslash.
inline constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

// The offset of the first byte from `p` that is not plain, or `n`. Names and texts of answers
// are mostly plain, 16 bytes are looked at a time.
inline std::size_t PlainEnd(const char* s, std::size_t p, std::size_t n) {
#ifdef __SSE2__
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  while (p + 16 <= n) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
    // Signed, bytes from 0x80 are below 0x20 too.
    __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                     _mm_cmplt_epi8(v, space));
    if (int mask = _mm_movemask_epi8(special); mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < n && kPlain[static_cast<unsigned char>(s[p])]) ++p;
  return p;
}

}  // namespace json_detail

/// The reading primitives of the program's fast answer readers: a cursor over a JSON text that
/// takes exactly what the JSON grammar allows (strings checked for UTF-8 and escapes, numbers for
/// their form) and fails, going no further, on anything else. Callers decide what a failure
/// means; the general JSON reader names the fault.
class JsonCursor {
 public:
  /// Reads `text` from `pos`; line breaks in white space are counted into `lines` when given.
  explicit JsonCursor(std::string_view text, std::size_t pos = 0, LineCount* lines = nullptr)
      : s_(text), p_(pos), lines_(lines) {}

  std::size_t pos() const { return p_; }

  /// Skips white space.
  void SkipSpace() {
    if (p_ < s_.size() && static_cast<unsigned char>(s_[p_]) > ' ') return;
    SkipSpaceSlow();
  }
  /// After white space: whether the next byte is `c` (taken when it is).
  bool Take(char c) {
    SkipSpace();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  /// After white space: the next byte, or 0 at the end.
  char Peek() {
    SkipSpace();
    return p_ < s_.size() ? s_[p_] : '\0';
  }
  /// After white space: whether the text goes on with `word` (taken when it does).
  bool Literal(std::string_view word);
  /// Whether only white space is left.
  bool AtEnd() {
    SkipSpace();
    return p_ == s_.size();
  }

  /// A string at the cursor (after white space), decoded into `out` (appended), or only checked
  /// when `out` is null.
  bool String(std::string* out) {
    // The common case, inline: plain bytes up to the closing quote.
    SkipSpace();
    if (p_ < s_.size() && s_[p_] == '"') {
      std::size_t end = json_detail::PlainEnd(s_.data(), p_ + 1, s_.size());
      if (end < s_.size() && s_[end] == '"') {
        if (out != nullptr) out->append(s_.data() + p_ + 1, end - p_ - 1);
        p_ = end + 1;
        return true;
      }
    }
    return StringSlow(out);
  }
  /// A member name and its colon: `name` is its text where it lies when it holds no escape,
  /// else decoded into `scratch`.
  bool Name(std::string_view& name, std::string& scratch) {
    SkipSpace();
    if (p_ < s_.size() && s_[p_] == '"') {
      std::size_t end = json_detail::PlainEnd(s_.data(), p_ + 1, s_.size());
      if (end < s_.size() && s_[end] == '"') {
        name = s_.substr(p_ + 1, end - p_ - 1);
        p_ = end + 1;
        return Take(':');
      }
    }
    scratch.clear();
    if (!StringSlow(&scratch)) return false;
    name = scratch;
    return Take(':');
  }
  /// A number at the cursor; for `out`, one that fits a 64-bit integer (a whole number, also
  /// written with a fraction part or an exponent), any other fails. A number without `out` is
  /// only checked for its form.
  bool Number(long long* out);
  /// Any JSON value, checked and dropped. With `plain_numbers`, a number in it must be a whole
  /// number of at most 18 digits: a reader that builds a tree turns longer ones and fractions
  /// into floating point, where some fail; those are left to it.
  bool Skip(bool plain_numbers = false);

 private:
  void SkipSpaceSlow();
  // String past its common case: escapes and other than ASCII.
  bool StringSlow(std::string* out);
  bool Digits();
  bool Utf8(std::string* out);
  bool Hex4(uint32_t* value);
  bool Escape(std::string* out);
  bool Key();

  std::string_view s_;
  std::size_t p_;
  LineCount* lines_;
};

/// An object of the cursor's text, or null (read as an empty object): `member(name)` reads the
/// value of each member in turn. False, going no further, when the text is neither or `member`
/// returns false. `key` holds a member name that needed unescaping.
template <typename Member>
bool ObjectOrNull(JsonCursor& c, std::string& key, Member&& member) {
  if (c.Peek() == 'n') return c.Literal("null");
  if (!c.Take('{')) return false;
  if (c.Take('}')) return true;
  do {
    std::string_view name;
    if (!c.Name(name, key) || !member(name)) return false;
  } while (c.Take(','));
  return c.Take('}');
}

/// A text or null (read as empty) into `field`.
inline bool TextOrNull(JsonCursor& c, std::string* field) {
  field->clear();
  if (c.Peek() == 'n') return c.Literal("null");
  return c.String(field);
}

}  // namespace vn::api
