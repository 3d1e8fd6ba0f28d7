/*
 * Converts stored JSON values to text, bool, integer or double, giving nothing when no rule fits,
 * so a mismatch stays distinct from a real zero or false. The converters choose their rule by the
 * kind of the JSON value. Integer texts go through ParseIntWithPrefix, which strips the sign,
 * takes the base from the prefix, gathers an unsigned magnitude and applies the sign and the
 * signed range last.
 */
#include "config/value_conversion.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/json_writer.h"

namespace vn::config {

namespace {

// Letters of either case count from 10 to 35. The 99 for other characters exceeds every base in
// use, so the caller's single test against the base rejects them too.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Underscores may only separate digits, or the base prefix from a digit.
bool UnderscoresWellPlaced(std::string_view s) {
  char saw = '^';  // '^' start, '0' digit or prefix, '_' underscore, '!' anything else
  size_t i = 0;
  if (s.size() >= 2 && s[0] == '0') {
    char p = static_cast<char>(s[1] | 0x20);
    if (p == 'x' || p == 'o' || p == 'b') {
      // The prefix counts as a digit, which makes "0x_1f" well formed.
      i = 2;
      saw = '0';
    }
  }
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (DigitValue(c) < 36) {
      saw = '0';
      continue;
    }
    if (c == '_') {
      // An underscore needs a digit or prefix right before it, so "_1" and "1__0" fail here; the
      // final return catches a trailing one, as in "1_".
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

}  // namespace

std::optional<long long> ParseIntWithPrefix(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::string_view digits = s;
  int base = 10;
  if (s[0] == '0' && s.size() > 1) {
    char p = static_cast<char>(s[1] | 0x20);
    if (p == 'x') {
      base = 16;
      digits.remove_prefix(2);
    } else if (p == 'o') {
      base = 8;
      digits.remove_prefix(2);
    } else if (p == 'b') {
      base = 2;
      digits.remove_prefix(2);
    } else {
      // A bare leading zero means octal: "010" gives 8 and "08" fails, since 8 is no octal digit.
      // A lone "0" stays in base 10 and keeps its digit.
      base = 8;
      digits.remove_prefix(1);
    }
  }
  bool underscores = false;
  unsigned long long magnitude = 0;
  bool any_digit = false;
  constexpr unsigned long long kMax = std::numeric_limits<unsigned long long>::max();
  for (char c : digits) {
    if (c == '_') {
      underscores = true;
      continue;
    }
    int d = DigitValue(c);
    if (d >= base) return std::nullopt;
    // Tests for overflow before multiplying, as unsigned arithmetic would wrap silently. In base
    // 10 with magnitude 1844674407370955161, a next digit of 5 just fits and 6 is refused.
    if (magnitude > (kMax - static_cast<unsigned>(d)) / static_cast<unsigned>(base))
      return std::nullopt;
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    any_digit = true;
  }
  // Catches texts such as "0x" that have a prefix but no digit after it.
  if (!any_digit) return std::nullopt;
  // Takes s rather than digits, because the placement rule has to see the prefix.
  if (underscores && !UnderscoresWellPlaced(s)) return std::nullopt;
  constexpr unsigned long long kLimit = 1ULL << 63;
  if (negative) {
    if (magnitude > kLimit) return std::nullopt;
    // A magnitude of 2^63 has no positive long long to negate, so the minimum is returned
    // directly.
    return magnitude == kLimit ? std::numeric_limits<long long>::min()
                               : -static_cast<long long>(magnitude);
  }
  if (magnitude >= kLimit) return std::nullopt;
  return static_cast<long long>(magnitude);
}

std::optional<std::string> ToText(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.get<long long>());
    // Read as unsigned so that values above the largest long long keep their digits.
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<unsigned long long>());
    case nlohmann::json::value_t::number_float:
      return PlainDecimal(value.get<double>());
    default:
      return std::nullopt;
  }
}

std::optional<bool> ToBool(const nlohmann::json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (!value.is_string()) return std::nullopt;
  const auto& s = value.get_ref<const std::string&>();
  // Only these exact spellings count: "yes" and "tRUE" give nothing, and so does the number 1.
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False")
    return false;
  return std::nullopt;
}

std::optional<long long> ToInt(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
      return value.get<long long>();
    case nlohmann::json::value_t::number_unsigned: {
      auto u = value.get<unsigned long long>();
      if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        return std::nullopt;
      }
      return static_cast<long long>(u);
    }
    case nlohmann::json::value_t::number_float: {
      double d = std::trunc(value.get<double>());
      // Outside the integer range (or NaN) there is no truncated value to give.
      if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
      // The cast is defined only within the bounds just tested. The upper one is 2^63, excluded,
      // because the largest long long has no exact double form. For example, -2.7 arrives here as
      // -2.
      return static_cast<long long>(d);
    }
    case nlohmann::json::value_t::string:
      // Texts are not truncated as numbers are: "12.5" gives nothing, while the number 12.5 gives
      // 12.
      return ParseIntWithPrefix(value.get_ref<const std::string&>());
    default:
      return std::nullopt;
  }
}

std::optional<double> ToFloat(const nlohmann::json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  std::string_view s = value.get_ref<const std::string&>();
  // std::from_chars takes no leading plus, so one is dropped. With "+-1" it stays, so that the
  // text fails instead of reading as -1.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.remove_prefix(1);
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // The whole text must be used up, so "1.5x" fails, as does a number out of double's range.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return d;
}

std::string JsonTypeName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "<nil>";
    case nlohmann::json::value_t::boolean:
      return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "int";
    case nlohmann::json::value_t::number_float:
      return "float64";
    case nlohmann::json::value_t::string:
      return "string";
    case nlohmann::json::value_t::array:
      return "[]interface {}";
    case nlohmann::json::value_t::object:
      return "map[string]interface {}";
    default:
      return "unknown";
  }
}

}  // namespace vn::config
