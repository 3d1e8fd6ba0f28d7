/*
 * Expands printf-style formats into text. Sprintf walks the format once: it copies literal
 * stretches, gathers flags, width and precision into a Spec, and hands the verb with the next
 * argument to FormatOne. That function answers with padded text, or with nullopt when verb and
 * value do not fit, which Sprintf turns into a visible marker through BadVerb. Mismatches between
 * format and arguments therefore show up in the output and are not reported as failures. The
 * quoting and number helpers keep no state between calls.
 */
#include "i18n/printf.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/utf8.h"

namespace vn {

namespace {

// Runes that quoting writes as escapes although they are valid: controls, spaces other than
// the ASCII one, line and paragraph separators, common format characters, private use and
// non-characters.
bool IsPrintable(int32_t r) {
  // The range 0x80 to 0xA0 takes in the no-break space (0xA0) along with the upper controls; 0xAD
  // is the soft hyphen.
  if (r < 0x20 || r == 0x7F || (r >= 0x80 && r <= 0xA0) || r == 0xAD) return false;
  if (r < 0x80) return true;
  // Both ends of each pair are inclusive. The scan is linear, so a new range can go anywhere in
  // the table.
  static constexpr int32_t kHidden[][2] = {
      {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD}, {0x070F, 0x070F},
      {0x1680, 0x1680}, {0x180E, 0x180E}, {0x2000, 0x200F}, {0x2028, 0x202F},
      {0x205F, 0x2064}, {0x2066, 0x206F}, {0x3000, 0x3000}, {0xE000, 0xF8FF},
      {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF}, {0xF0000, 0x10FFFF}};
  for (const auto& range : kHidden) {
    if (r >= range[0] && r <= range[1]) return false;
  }
  return true;
}

void AppendEscaped(std::string& out, int32_t r, char quote) {
  char buf[16];
  switch (r) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  // Only the quote that encloses the text is escaped, so an apostrophe stays bare inside a
  // double-quoted text.
  if (r == quote) {
    out += '\\';
    out += quote;
  } else if (IsPrintable(r)) {
    AppendUtf8(out, r);
  } else if (r < 0x80) {
    std::snprintf(buf, sizeof(buf), "\\x%02x", static_cast<unsigned>(r));
    out += buf;
  } else if (r < 0x10000) {
    std::snprintf(buf, sizeof(buf), "\\u%04x", static_cast<unsigned>(r));
    out += buf;
  } else {
    std::snprintf(buf, sizeof(buf), "\\U%08x", static_cast<unsigned>(r));
    out += buf;
  }
}

// A double-quoted text with escapes; bytes that are not UTF-8 become \x.. escapes.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (size_t pos = 0; pos < s.size();) {
    CodePoint point = DecodeUtf8(s, pos);
    int32_t r = point.value;
    size_t length = point.length;
    if (r < 0) {
      char buf[8];
      // Without the cast to unsigned char, a byte such as 0xFF could be sign-extended and print as
      // ffffffff.
      std::snprintf(buf, sizeof(buf), "\\x%02x", static_cast<unsigned char>(s[pos]));
      out += buf;
    } else {
      AppendEscaped(out, r, '"');
    }
    pos += length;
  }
  return out + "\"";
}

// A single-quoted character for an integer code point; invalid ones show as U+FFFD.
std::string QuoteRune(int64_t r) {
  // Checked on the 64-bit value, before the narrowing cast below could turn a large number into a
  // valid code point.
  if (r < 0 || r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = 0xFFFD;
  std::string out = "'";
  AppendEscaped(out, static_cast<int32_t>(r), '\'');
  return out + "'";
}

// The value must be finite for a sensible result; FormatOne handles NaN and infinities itself.
// When the digits do not fit the buffer, the fallback is std::to_string, which takes no precision.
std::string FormatFixed(double v, int precision) {
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, precision);
  if (ec != std::errc()) return std::to_string(v);
  return std::string(buf, end);
}

// The shortest text that reads back as `v`, with an exponent from 1e+06 and below 1e-04.
std::string FormatShortest(double v) {
  // NaN and infinities have no exponent part, which the parsing below relies on finding.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  char buf[64];
  // Scientific form yields the shortest digits and the exponent separately, and the code below
  // places the point itself. For example, 1234.5 comes out as 1.2345e+03, giving digits "12345"
  // and exponent 3, and ends as "1234" + "." + "5".
  auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::scientific);
  if (ec != std::errc()) return std::to_string(v);
  std::string_view sci(buf, end - buf);
  size_t e = sci.find('e');
  std::string_view mantissa = sci.substr(0, e);
  int exponent = 0;
  // std::from_chars rejects a leading plus sign, so it is skipped; a minus sign is left for it to
  // read.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
  bool negative = mantissa.front() == '-';
  if (negative) mantissa.remove_prefix(1);
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  std::string out = negative ? "-" : "";
  // The exponent gets at least two digits: 1500000 gives "1.5e+06" and 0.00001 gives "1e-05".
  if (exponent < -4 || exponent >= 6) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof(exp), "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp;
  }
  // For 0.0025 the digits are "25" and the exponent is -3, so two zeros follow the point.
  if (exponent < 0) return out + "0." + std::string(-exponent - 1, '0') + digits;
  // A whole number may need its trailing zeros back: 1500 has digits "15" and exponent 3, so two
  // zeros are added.
  if (digits.size() <= static_cast<size_t>(exponent) + 1) {
    return out + digits + std::string(exponent + 1 - digits.size(), '0');
  }
  return out + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

// The value's plain form, as %v prints it.
std::string PlainValue(const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::kText:
      return arg.text();
    case FormatArg::Kind::kInt:
      return std::to_string(arg.int_value());
    case FormatArg::Kind::kUint:
      return std::to_string(arg.uint_value());
    case FormatArg::Kind::kFloat:
      return FormatShortest(arg.float_value());
    case FormatArg::Kind::kBool:
      return arg.int_value() != 0 ? "true" : "false";
  }
  return {};
}

// Takes the verb as text because it may be a multi-byte character. Width and precision play no
// part in the marker.
std::string BadVerb(std::string_view verb, const FormatArg& arg) {
  // An error is shown as the structure it is, not through its message.
  std::string value = arg.is_error() ? "&{" + arg.text() + "}" : PlainValue(arg);
  return "%!" + std::string(verb) + "(" + arg.TypeName() + "=" + value + ")";
}

// A value of -1 means "not given", which differs from a precision of 0: that one cuts a text to
// nothing or drops all decimals.
struct Spec {
  bool minus = false;
  bool zero = false;
  int width = -1;
  int precision = -1;
};

// Width counts code points, not bytes. A minus flag wins over a zero flag, and zeros are used only
// for numeric values.
std::string Pad(std::string text, const Spec& spec, bool numeric) {
  size_t runes = CountCodePoints(text);
  // The negative width must be ruled out before the cast, which would turn -1 into a huge size.
  if (spec.width < 0 || runes >= static_cast<size_t>(spec.width)) return text;
  size_t fill = spec.width - runes;
  if (spec.minus) return text + std::string(fill, ' ');
  if (spec.zero && numeric) {
    // Zeros go between the sign and the digits: -42 at width 6 becomes "-00042".
    size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.insert(sign, fill, '0');
  }
  return std::string(fill, ' ') + text;
}

// Counts code points, so the cut falls between characters and not inside a UTF-8 sequence.
std::string TruncateRunes(const std::string& text, int precision) {
  if (precision < 0) return text;
  size_t pos = 0;
  for (int n = 0; n < precision && pos < text.size(); ++n) {
    pos += DecodeUtf8(text, pos).length;
  }
  return text.substr(0, pos);
}

// One verb applied to one value; nullopt when the verb does not suit the value.
std::optional<std::string> FormatOne(char verb, const FormatArg& arg, const Spec& spec) {
  using Kind = FormatArg::Kind;
  Kind kind = arg.kind();
  bool integer = kind == Kind::kInt || kind == Kind::kUint;
  switch (verb) {
    case 'v':
      return Pad(PlainValue(arg), spec, kind != Kind::kText && kind != Kind::kBool);
    case 's':
      if (kind != Kind::kText) return std::nullopt;
      return Pad(TruncateRunes(arg.text(), spec.precision), spec, false);
    case 'd':
      if (!integer) return std::nullopt;
      return Pad(PlainValue(arg), spec, true);
    case 't':
      if (kind != Kind::kBool) return std::nullopt;
      return Pad(PlainValue(arg), spec, false);
    case 'q':
      if (kind == Kind::kText) return Pad(Quote(arg.text()), spec, false);
      if (kind == Kind::kInt) return Pad(QuoteRune(arg.int_value()), spec, false);
      if (kind == Kind::kUint) {
        // The -1 stands for any value beyond the last code point; QuoteRune shows it as U+FFFD.
        return Pad(
            QuoteRune(arg.uint_value() > 0x10FFFF ? -1 : static_cast<int64_t>(arg.uint_value())),
            spec, false);
      }
      return std::nullopt;
    case 'T':
      return Pad(arg.TypeName(), spec, false);
    case 'f':
    case 'F':
      if (kind != Kind::kFloat) return std::nullopt;
      // Passed as non-numeric so that a zero flag pads with spaces and does not put zeros before
      // the word.
      if (std::isnan(arg.float_value())) return Pad("NaN", spec, false);
      if (std::isinf(arg.float_value())) {
        return Pad(arg.float_value() > 0 ? "+Inf" : "-Inf", spec, false);
      }
      return Pad(FormatFixed(arg.float_value(), spec.precision < 0 ? 6 : spec.precision), spec,
                 true);
    default:
      return std::nullopt;
  }
}

}  // namespace

// A name set by the error constructor or by WithTypeName takes precedence over the one derived
// from the kind.
std::string FormatArg::TypeName() const {
  if (!type_name_.empty()) return type_name_;
  switch (kind_) {
    case Kind::kText:
      return "string";
    case Kind::kInt:
      return "int";
    case Kind::kUint:
      return "uint";
    case Kind::kFloat:
      return "float64";
    case Kind::kBool:
      return "bool";
  }
  return {};
}

// Arguments are consumed strictly from left to right; a `*` is not read as a width but treated as
// an unsuitable verb.
std::string Sprintf(std::string_view format, const FormatArgs& args) {
  std::string out;
  out.reserve(format.size() + 32);
  size_t next_arg = 0;
  size_t pos = 0;
  while (pos < format.size()) {
    size_t percent = format.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(format.substr(pos));
      break;
    }
    out.append(format.substr(pos, percent - pos));
    pos = percent + 1;
    Spec spec;
    // Flags may come in any order and repeat. Plus, space and # are accepted but have no effect.
    for (; pos < format.size(); ++pos) {
      char c = format[pos];
      if (c == '-') {
        spec.minus = true;
      } else if (c == '0') {
        spec.zero = true;
      } else if (c != '+' && c != ' ' && c != '#') {
        break;
      }
    }
    // A width or precision past a million is a runaway number (it would overflow, or pad the
    // text to gigabytes): the rest of the text is taken as part of it, so the verb is missing.
    auto read_number = [&]() {
      int n = 0;
      while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
        // Tested before multiplying, so `n` is at most 1000000 at that point and the next step
        // cannot overflow an int. Moving `pos` to the end is what triggers the NOVERB marker.
        if (n > 1000000) {
          pos = format.size();
          return 0;
        }
        n = n * 10 + (format[pos++] - '0');
      }
      return n;
    };
    // A leading zero was already taken as a flag: "%05d" sets `zero` and then reads width 5.
    if (pos < format.size() && format[pos] >= '1' && format[pos] <= '9') spec.width = read_number();
    if (pos < format.size() && format[pos] == '.') {
      ++pos;
      // A point without digits reads as 0, so "%.f" prints no decimals.
      spec.precision = read_number();
    }
    if (pos >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    size_t verb_length = DecodeUtf8(format, pos).length;
    std::string_view verb = format.substr(pos, verb_length);
    pos += verb_length;
    // Consumes no argument, and flags or width before it are dropped.
    if (verb == "%") {
      out += '%';
      continue;
    }
    if (next_arg >= args.size()) {
      out += "%!" + std::string(verb) + "(MISSING)";
      continue;
    }
    // The argument is used up even when the verb does not suit it, which keeps later verbs aligned
    // with their values.
    const FormatArg& arg = args[next_arg++];
    std::optional<std::string> text =
        verb.size() == 1 ? FormatOne(verb[0], arg, spec) : std::nullopt;
    out += text ? *text : BadVerb(verb, arg);
  }
  // This also runs after a NOVERB marker, so both can appear in one text.
  if (next_arg < args.size()) {
    out += "%!(EXTRA ";
    for (size_t i = next_arg; i < args.size(); ++i) {
      if (i > next_arg) out += ", ";
      out += args[i].TypeName() + "=" + PlainValue(args[i]);
    }
    out += ')';
  }
  return out;
}

}  // namespace vn
