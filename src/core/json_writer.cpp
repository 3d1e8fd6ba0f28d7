/*
 * Turns a JSON value into text by walking it recursively and appending to one string. Both public
 * overloads go through the same template, which starts the walk at depth 0 and takes the finished
 * string out at the end. Strings and object keys share one escaping routine, and finite numbers of
 * ordinary size share the plain decimal formatter. The first failure ends the walk at every level,
 * and the partial text is dropped.
 */
#include "core/json_writer.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "core/utf8.h"

namespace vn {

namespace {

void AppendString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          // HTML-significant characters are escaped so the text is safe inside markup.
          if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    CodePoint point = DecodeUtf8(s, i);
    size_t n = point.length;
    if (!point.valid()) {
      out += "\\ufffd";
      // Moves on by one byte only, so decoding resumes at the very next byte and a valid character
      // after a bad one is kept.
      ++i;
      continue;
    }
    std::string_view seq = s.substr(i, n);
    // U+2028 and U+2029 end lines in JavaScript, so they never appear raw.
    if (seq == "\xE2\x80\xA8") {
      out += "\\u2028";
    } else if (seq == "\xE2\x80\xA9") {
      out += "\\u2029";
    } else {
      out += seq;
    }
    i += n;
  }
  out += '"';
}

Status AppendFloat(std::string& out, double v) {
  if (!std::isfinite(v)) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return Fail("json: unsupported value: " + std::string(buf, res.ptr));
  }
  double abs = std::fabs(v);
  // Zero is tested apart because it is below 1e-6 yet must be written as 0, not in scientific
  // form. The range is half open: 1e-6 is still written as 0.000001, while 1e21 becomes 1e+21.
  if (abs != 0 && (abs < 1e-6 || abs >= 1e21)) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string text(buf, res.ptr);
    // A two-digit negative exponent loses its leading zero: 1e-07 becomes 1e-7.
    size_t n = text.size();
    // In 1e-07 the last four characters are "e-07", and the 0 goes. 1e-10 has a 1 in that place
    // and stays, as do three-digit exponents.
    if (n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') {
      text.erase(n - 2, 1);
    }
    out += text;
    return {};
  }
  out += PlainDecimal(v);
  return {};
}

// A template because nlohmann::json and ordered_json are distinct types; they share the value_t
// enumeration, so one switch serves both. Each nesting level of the value costs a stack frame of
// Write.
template <typename Json>
class Writer {
 public:
  explicit Writer(int indent) : indent_(indent) {}

  Status Write(const Json& v, int depth) {
    switch (v.type()) {
      case nlohmann::json::value_t::null:
      case nlohmann::json::value_t::discarded:
        out_ += "null";
        return {};
      case nlohmann::json::value_t::boolean:
        out_ += v.template get<bool>() ? "true" : "false";
        return {};
      case nlohmann::json::value_t::number_integer:
        out_ += std::to_string(v.template get<std::int64_t>());
        return {};
      case nlohmann::json::value_t::number_unsigned:
        out_ += std::to_string(v.template get<std::uint64_t>());
        return {};
      case nlohmann::json::value_t::number_float:
        return AppendFloat(out_, v.template get<double>());
      case nlohmann::json::value_t::string:
        AppendString(out_, v.template get_ref<const std::string&>());
        return {};
      case nlohmann::json::value_t::binary:
        return Fail("json: unsupported value: binary");
      case nlohmann::json::value_t::array: {
        if (v.empty()) {
          out_ += "[]";
          return {};
        }
        out_ += '[';
        bool first = true;
        for (const auto& element : v) {
          if (!first) out_ += ',';
          first = false;
          NewLine(depth + 1);
          if (auto s = Write(element, depth + 1); !s) return s;
        }
        // Back at the container's own depth, so the closing bracket lines up with the line that
        // opened it.
        NewLine(depth);
        out_ += ']';
        return {};
      }
      case nlohmann::json::value_t::object: {
        if (v.empty()) {
          out_ += "{}";
          return {};
        }
        out_ += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
          if (!first) out_ += ',';
          first = false;
          NewLine(depth + 1);
          AppendString(out_, it.key());
          out_ += indent_ > 0 ? ": " : ":";
          if (auto s = Write(it.value(), depth + 1); !s) return s;
        }
        NewLine(depth);
        out_ += '}';
        return {};
      }
    }
    return {};
  }

  // Moves the text out, so it is called once, after Write has succeeded.
  std::string Take() { return std::move(out_); }

 private:
  void NewLine(int depth) {
    if (indent_ <= 0) return;
    out_ += '\n';
    out_.append(static_cast<size_t>(depth) * static_cast<size_t>(indent_), ' ');
  }

  int indent_;
  std::string out_;
};

template <typename Json>
Result<std::string> WriteAny(const Json& value, JsonStyle style) {
  Writer<Json> writer(style.indent);
  if (auto s = writer.Write(value, 0); !s) return Fail(s.error());
  return writer.Take();
}

}  // namespace

Result<std::string> WriteJson(const nlohmann::json& value, JsonStyle style) {
  return WriteAny(value, style);
}

Result<std::string> WriteJson(const nlohmann::ordered_json& value, JsonStyle style) {
  return WriteAny(value, style);
}

std::string PlainDecimal(double value) {
  // Fixed notation can be long: the largest double has 309 digits, and the tiniest need over 320
  // places after the point. 400 bytes hold them all, so the result needs no error check.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

}  // namespace vn
