/*
 * Reads JSON directly from a text by moving one position, `p_`, forward over it. Each reader
 * checks the grammar as it goes and, given a null output, only checks and passes over the value. A
 * false result does not put the position back, and a string output may already hold part of the
 * text, so callers must discard what they got. Skip combines the other readers to pass over a
 * whole value of any depth.
 */
#include "api/json_cursor.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/utf8.h"

namespace vn::api {

using json_detail::PlainEnd;

void JsonCursor::SkipSpaceSlow() {
  while (p_ < s_.size()) {
    char c = s_[p_];
    if (c == '\n') {
      if (lines_ != nullptr) {
        ++lines_->lines;
        // A line break at offset 5 makes the line start 6; "\r\n" counts once, through its '\n'.
        lines_->line_start = p_ + 1;
      }
    } else if (c != ' ' && c != '\r' && c != '\t') {
      return;
    }
    ++p_;
  }
}

// `word` must not be empty, as its first byte is read. Only the prefix is compared: "truex"
// matches "true" and the 'x' is left for the next read.
bool JsonCursor::Literal(std::string_view word) {
  SkipSpace();
  if (p_ >= s_.size() || s_[p_] != word.front()) return false;
  if (s_.substr(p_, word.size()) != word) return false;
  p_ += word.size();
  return true;
}

bool JsonCursor::Number(long long* out) {
  SkipSpace();
  size_t start = p_;
  if (p_ < s_.size() && s_[p_] == '-') ++p_;
  if (p_ >= s_.size()) return false;
  if (s_[p_] == '0') {
    // A leading zero stands alone: of "01" only the 0 is read, and the 1 then fails as whatever
    // should follow the value.
    ++p_;
  } else if (s_[p_] >= '1' && s_[p_] <= '9') {
    while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
  } else {
    return false;
  }
  bool integer = true;
  if (p_ < s_.size() && s_[p_] == '.') {
    integer = false;
    ++p_;
    if (!Digits()) return false;
  }
  if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
    integer = false;
    ++p_;
    if (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
    if (!Digits()) return false;
  }
  // Without an output only the form matters, so 1.5 or a number beyond 64 bits passes here.
  if (out == nullptr) return true;
  const char* first = s_.data() + start;
  const char* last = s_.data() + p_;
  long long value = 0;
  if (integer) {
    if (std::from_chars(first, last, value).ec != std::errc()) return false;
  } else {
    // strtod needs a terminated string, which a slice of the text is not, hence the copy. A whole
    // value is accepted in any form: 1.5e1 gives 15, while 1.5 is refused.
    double number = std::strtod(std::string(first, last).c_str(), nullptr);
    // 2^63 is exact as a double; the range ends just below it.
    if (!(std::trunc(number) == number && number >= -9223372036854775808.0 &&
          number < 9223372036854775808.0)) {
      return false;
    }
    value = static_cast<long long>(number);
  }
  *out = value;
  return true;
}

bool JsonCursor::Digits() {
  size_t start = p_;
  while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
  // At least one digit is required, which refuses "1." and "1e+".
  return p_ > start;
}

bool JsonCursor::StringSlow(std::string* out) {
  SkipSpace();
  if (p_ >= s_.size() || s_[p_] != '"') return false;
  ++p_;
  while (true) {
    size_t run = p_;
    // The common case: printable ASCII up to the closing quote.
    p_ = PlainEnd(s_.data(), p_, s_.size());
    // Plain runs are appended in one go; the byte that ended the run is then judged on its own.
    if (out != nullptr) out->append(s_.data() + run, p_ - run);
    if (p_ >= s_.size()) return false;
    unsigned char c = static_cast<unsigned char>(s_[p_]);
    if (c == '"') {
      ++p_;
      return true;
    }
    // Control characters must be escaped inside a JSON string, so a raw line break ends the read.
    if (c < 0x20) return false;
    if (c == '\\') {
      if (!Escape(out)) return false;
    } else if (!Utf8(out)) {
      return false;
    }
  }
}

// One UTF-8 sequence of a code point (no overlong forms, no surrogates, at most U+10FFFF).
bool JsonCursor::Utf8(std::string* out) {
  CodePoint point = DecodeUtf8(s_, p_);
  if (!point.valid()) return false;
  if (out != nullptr) out->append(s_.data() + p_, point.length);
  p_ += point.length;
  return true;
}

bool JsonCursor::Hex4(uint32_t* value) {
  // Checked once for all four digits, so the loop can index without looking at the end.
  if (p_ + 4 > s_.size()) return false;
  *value = 0;
  for (int i = 0; i < 4; ++i) {
    char c = s_[p_++];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return false;
    *value = *value << 4 | static_cast<uint32_t>(digit);
  }
  return true;
}

bool JsonCursor::Escape(std::string* out) {
  ++p_;  // the backslash
  if (p_ >= s_.size()) return false;
  char c = s_[p_++];
  const char* simple = nullptr;
  switch (c) {
    case '"':
      simple = "\"";
      break;
    case '\\':
      simple = "\\";
      break;
    case '/':
      simple = "/";
      break;
    case 'b':
      simple = "\b";
      break;
    case 'f':
      simple = "\f";
      break;
    case 'n':
      simple = "\n";
      break;
    case 'r':
      simple = "\r";
      break;
    case 't':
      simple = "\t";
      break;
    case 'u':
      break;
    default:
      return false;
  }
  if (simple != nullptr) {
    if (out != nullptr) out->append(simple);
    return true;
  }
  uint32_t r = 0;
  if (!Hex4(&r)) return false;
  if (r >= 0xD800 && r <= 0xDBFF) {
    uint32_t low = 0;
    if (s_.substr(p_, 2) != "\\u") return false;
    p_ += 2;
    if (!Hex4(&low) || low < 0xDC00 || low > 0xDFFF) return false;
    r = 0x10000 + ((r - 0xD800) << 10) + (low - 0xDC00);
  } else if (r >= 0xDC00 && r <= 0xDFFF) {
    return false;
  }
  if (out != nullptr) AppendUtf8(*out, static_cast<std::int32_t>(r));
  return true;
}

// A member name and its colon, checked and dropped.
bool JsonCursor::Key() { return String(nullptr) && Take(':'); }

// Containers are followed with a stack of their kinds rather than by recursion, so deep nesting
// cannot exhaust the call stack.
bool JsonCursor::Skip(bool plain_numbers) {
  // '[' or '{' of each container entered: the first levels in place, deeper ones on the heap.
  constexpr std::size_t kInPlace = 32;
  char shallow[kInPlace];
  std::vector<char> deep;
  std::size_t depth = 0;
  auto push = [&](char c) {
    if (depth < kInPlace) {
      shallow[depth] = c;
    } else {
      deep.push_back(c);
    }
    ++depth;
  };
  // Valid only while depth is above 0. With 32 levels open the top is shallow[31]; the 33rd is the
  // first in `deep`.
  auto top = [&] { return depth <= kInPlace ? shallow[depth - 1] : deep.back(); };
  auto pop = [&] {
    if (depth > kInPlace) deep.pop_back();
    --depth;
  };
  while (true) {
    SkipSpace();
    if (p_ >= s_.size()) return false;
    char c = s_[p_];
    if (c == '[' || c == '{') {
      ++p_;
      // An empty container is taken whole and never pushed; it then counts as a finished value
      // below.
      if (!Take(c == '[' ? ']' : '}')) {
        push(c);
        // The key is read on entry, so the next turn starts at a value for objects and arrays
        // alike.
        if (c == '{' && !Key()) return false;
        continue;
      }
    } else if (c == '"') {
      if (!String(nullptr)) return false;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t start = p_;
      if (!Number(nullptr)) return false;
      if (plain_numbers) {
        std::string_view number = s_.substr(start, p_ - start);
        if (number.front() == '-') number.remove_prefix(1);
        // 18 digits always fit a long long, whose largest value has 19; fractions and exponents
        // are refused too.
        if (number.size() > 18 || number.find_first_not_of("0123456789") != number.npos) {
          return false;
        }
      }
    } else if (!Literal("true") && !Literal("false") && !Literal("null")) {
      return false;
    }
    // After a value: the next element, or the end of one or more containers.
    while (depth > 0) {
      if (Take(',')) {
        if (top() == '{' && !Key()) return false;
        // Leaves the inner loop with the container still open, so the outer loop must find a value
        // next: "[1,]" fails there at the ']'.
        break;
      }
      if (!Take(top() == '[' ? ']' : '}')) return false;
      pop();
    }
    // In {"a":[1]} the 1 is followed by both closings in the inner loop, bringing depth from 2 to
    // 0. Text after the value is left unread.
    if (depth == 0) return true;
  }
}

}  // namespace vn::api
