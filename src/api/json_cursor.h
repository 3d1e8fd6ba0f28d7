#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/array_stream.h"

namespace vn::api {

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
  bool String(std::string* out);
  /// A member name and its colon: `name` is its text where it lies when it holds no escape,
  /// else decoded into `scratch`.
  bool Name(std::string_view& name, std::string& scratch);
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
  bool Digits();
  bool Utf8(std::string* out);
  bool Hex4(uint32_t* value);
  bool Escape(std::string* out);
  bool Key();

  std::string_view s_;
  std::size_t p_;
  LineCount* lines_;
};

}  // namespace vn::api
