#include "api/topic_list_scanner.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vn::api {

namespace {

// The bytes a string holds as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

class Scanner {
 public:
  Scanner(std::string_view text, const TopicVisitor* visit) : s_(text), visit_(visit) {}

  bool Run() {
    SkipSpace();
    if (Literal("null")) return AtEnd();
    if (!Take('[')) return false;
    if (!Take(']')) {
      do {
        if (!Entry()) return false;
      } while (Take(','));
      if (!Take(']')) return false;
    }
    return AtEnd();
  }

 private:
  enum class Member { kOther, kName, kPartitions, kReplication, kStatus, kState, kMessage };

  bool AtEnd() {
    SkipSpace();
    return p_ == s_.size();
  }

  void SkipSpace() {
    while (p_ < s_.size() &&
           (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t')) {
      ++p_;
    }
  }

  bool Take(char c) {
    SkipSpace();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }

  bool Literal(std::string_view word) {
    SkipSpace();
    if (p_ >= s_.size() || s_[p_] != word.front()) return false;
    if (s_.substr(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  // One list entry: a topic object, or null (an empty record).
  bool Entry() {
    if (Literal("null")) {
      Emit(TopicInfo{});
      return true;
    }
    // One record for every entry: its texts keep their memory from one entry to the next
    // (unless the visitor takes them), so a long list is read without an allocation per entry.
    static_assert(sizeof(TopicInfo) == 3 * sizeof(std::string) + 2 * sizeof(long long),
                  "every member of TopicInfo is reset below");
    topic_.name.clear();
    topic_.partition_count = 0;
    topic_.replication_factor = 0;
    topic_.status.state.clear();
    topic_.status.message.clear();
    if (!Object(false, topic_)) return false;
    Emit(std::move(topic_));
    return true;
  }

  void Emit(TopicInfo&& topic) {
    if (visit_ != nullptr) (*visit_)(std::move(topic));
  }

  // The members of a topic (`status` false) or of its status object.
  bool Object(bool status, TopicInfo& topic) {
    if (!Take('{')) return false;
    if (Take('}')) return true;
    std::string key;
    do {
      SkipSpace();
      // A name of plain bytes is taken where it lies; any other is decoded.
      std::string_view name;
      size_t end = p_ + 1;
      while (end < s_.size() && kPlain[static_cast<unsigned char>(s_[end])]) ++end;
      if (p_ < s_.size() && s_[p_] == '"' && end < s_.size() && s_[end] == '"') {
        name = s_.substr(p_ + 1, end - p_ - 1);
        p_ = end + 1;
      } else {
        key.clear();
        if (!String(&key)) return false;
        name = key;
      }
      if (!Take(':')) return false;
      if (!Value(Classify(name, status), topic)) return false;
    } while (Take(','));
    return Take('}');
  }

  static Member Classify(std::string_view key, bool status) {
    // By length first: one comparison at most per member.
    if (status) {
      if (key.size() == 5) return key == "state" ? Member::kState : Member::kOther;
      if (key.size() == 7) return key == "message" ? Member::kMessage : Member::kOther;
      return Member::kOther;
    }
    switch (key.size()) {
      case 4:
        return key == "name" ? Member::kName : Member::kOther;
      case 6:
        return key == "status" ? Member::kStatus : Member::kOther;
      case 15:
        return key == "partition_count" ? Member::kPartitions : Member::kOther;
      case 18:
        return key == "replication_factor" ? Member::kReplication : Member::kOther;
      default:
        return Member::kOther;
    }
  }

  // A member's value: of the member's kind or null (which leaves the record as it is); any JSON
  // value for a member the record does not have.
  bool Value(Member member, TopicInfo& topic) {
    if (member == Member::kOther) return Skip();
    if (Literal("null")) return true;
    SkipSpace();
    // A member given twice keeps its last value.
    auto text = [this](std::string& field) {
      field.clear();
      return String(visit_ ? &field : nullptr);
    };
    switch (member) {
      case Member::kName:
        return text(topic.name);
      case Member::kState:
        return text(topic.status.state);
      case Member::kMessage:
        return text(topic.status.message);
      case Member::kPartitions:
        return Number(&topic.partition_count);
      case Member::kReplication:
        return Number(&topic.replication_factor);
      case Member::kStatus:
        return Object(true, topic);
      case Member::kOther:
        break;
    }
    return false;
  }

  // A JSON number; for a member of the record (`out`), one that fits its 64-bit integer (a whole
  // number, also written with a fraction part or an exponent). Any other is left to the general
  // reader, which refuses it naming the member, rather than cut or wrapped here. A number in a
  // skipped member is only checked for its form.
  bool Number(long long* out) {
    size_t start = p_;
    if (p_ < s_.size() && s_[p_] == '-') ++p_;
    if (p_ >= s_.size()) return false;
    if (s_[p_] == '0') {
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
    if (out == nullptr) return true;
    const char* first = s_.data() + start;
    const char* last = s_.data() + p_;
    long long value = 0;
    if (integer) {
      if (std::from_chars(first, last, value).ec != std::errc()) return false;
    } else {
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

  // One or more digits.
  bool Digits() {
    size_t start = p_;
    while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
    return p_ > start;
  }

  // A JSON string (the cursor on its quote) into `out`, or only checked when `out` is null.
  bool String(std::string* out) {
    if (p_ >= s_.size() || s_[p_] != '"') return false;
    ++p_;
    while (true) {
      size_t run = p_;
      // The common case: printable ASCII up to the closing quote.
      while (p_ < s_.size() && kPlain[static_cast<unsigned char>(s_[p_])]) ++p_;
      if (out != nullptr) out->append(s_.data() + run, p_ - run);
      if (p_ >= s_.size()) return false;
      unsigned char c = static_cast<unsigned char>(s_[p_]);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else if (!Utf8(out)) {
        return false;
      }
    }
  }

  // One UTF-8 sequence of a code point (no overlong forms, no surrogates, at most U+10FFFF).
  bool Utf8(std::string* out) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s_[i]); };
    unsigned char b0 = byte(p_);
    size_t length = b0 >= 0xC2 && b0 <= 0xDF   ? 2
                    : b0 >= 0xE0 && b0 <= 0xEF ? 3
                    : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                               : 0;
    if (length == 0 || p_ + length > s_.size()) return false;
    unsigned char b1 = byte(p_ + 1);
    unsigned char low = 0x80, high = 0xBF;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
    if (b1 < low || b1 > high) return false;
    for (size_t i = 2; i < length; ++i) {
      if ((byte(p_ + i) & 0xC0) != 0x80) return false;
    }
    if (out != nullptr) out->append(s_.data() + p_, length);
    p_ += length;
    return true;
  }

  bool Hex4(uint32_t* value) {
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

  bool Escape(std::string* out) {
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
    if (out != nullptr) AppendUtf8(*out, r);
    return true;
  }

  static void AppendUtf8(std::string& out, uint32_t r) {
    if (r < 0x80) {
      out += static_cast<char>(r);
    } else if (r < 0x800) {
      out += static_cast<char>(0xC0 | (r >> 6));
      out += static_cast<char>(0x80 | (r & 0x3F));
    } else if (r < 0x10000) {
      out += static_cast<char>(0xE0 | (r >> 12));
      out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (r & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (r >> 18));
      out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (r & 0x3F));
    }
  }

  // A member name and its colon, checked and dropped.
  bool Key() {
    SkipSpace();
    return String(nullptr) && Take(':');
  }

  // Any JSON value, checked and dropped. Containers are followed with a stack of their kinds
  // rather than by recursion, so deep nesting cannot exhaust the call stack.
  bool Skip() {
    std::vector<char> open;  // '[' or '{' of each container entered
    while (true) {
      SkipSpace();
      if (p_ >= s_.size()) return false;
      char c = s_[p_];
      if (c == '[' || c == '{') {
        ++p_;
        open.push_back(c);
        if (Take(c == '[' ? ']' : '}')) {
          open.pop_back();
        } else {
          if (c == '{' && !Key()) return false;
          continue;
        }
      } else if (c == '"') {
        if (!String(nullptr)) return false;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        if (!Number(nullptr)) return false;
      } else if (!Literal("true") && !Literal("false") && !Literal("null")) {
        return false;
      }
      // After a value: the next element, or the end of one or more containers.
      while (!open.empty()) {
        if (Take(',')) {
          if (open.back() == '{' && !Key()) return false;
          break;
        }
        if (!Take(open.back() == '[' ? ']' : '}')) return false;
        open.pop_back();
      }
      if (open.empty()) return true;
    }
  }

  std::string_view s_;
  size_t p_ = 0;
  const TopicVisitor* visit_;
  TopicInfo topic_;
};

}  // namespace

bool ScanTopicList(std::string_view body, const TopicVisitor* visit) {
  return Scanner(body, visit).Run();
}

}  // namespace vn::api
