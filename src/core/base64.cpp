/*
 * Encodes bytes as Base64 and decodes them back, working in groups of three bytes and four
 * characters. Both directions share one alphabet: encoding indexes it directly, decoding uses a
 * reverse table built from it at compile time.
 */
#include "core/base64.h"

#include <array>
#include <cstdint>

namespace vn {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xff;

// Alphabet characters map to 0 to 63, so 0xff cannot clash with a real value. "=" stays invalid as
// well.
constexpr std::array<uint8_t, 256> MakeValues() {
  std::array<uint8_t, 256> values{};
  for (auto& value : values) value = kInvalid;
  for (size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
  }
  return values;
}
constexpr std::array<uint8_t, 256> kValues = MakeValues();

}  // namespace

std::string Base64Encode(std::string_view data) {
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve 8 characters.
  out.reserve((data.size() + 2) / 3 * 4);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  size_t at = 0;
  for (; at + 3 <= data.size(); at += 3) {
    uint32_t group = uint32_t{bytes[at]} << 16 | uint32_t{bytes[at + 1]} << 8 | bytes[at + 2];
    out += kAlphabet[group >> 18];
    out += kAlphabet[group >> 12 & 63];
    out += kAlphabet[group >> 6 & 63];
    out += kAlphabet[group & 63];
  }
  if (size_t rest = data.size() - at; rest > 0) {
    // Absent bytes count as zero bits and padding fills the group: "M" becomes "TQ==" and "Ma"
    // becomes "TWE=".
    uint32_t group = uint32_t{bytes[at]} << 16 | (rest == 2 ? uint32_t{bytes[at + 1]} << 8 : 0);
    out += kAlphabet[group >> 18];
    out += kAlphabet[group >> 12 & 63];
    out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  // The standard form only: groups of four, no white space, padding ("=" or "==") only at the
  // very end. Bits left over in a padded group are not checked, as common decoders do not.
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  // Non-empty text has at least four characters by now, so the index stays in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  const size_t data_end = text.size() - padding;
  uint32_t group = 0;
  for (size_t at = 0; at < data_end; ++at) {
    uint8_t value = kValues[static_cast<unsigned char>(text[at])];
    // Also refuses "=" ahead of the padding, as in "A===", where only the last two are set aside.
    if (value == kInvalid) return std::nullopt;
    group = group << 6 | value;
    if (at % 4 == 3) {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>(group >> 8 & 0xff);
      out += static_cast<char>(group & 0xff);
      group = 0;
    }
  }
  // Two characters carry 12 bits, of which the low 4 are dropped: "TQ" gives 1232, and 1232 >> 4
  // is 77, "M". Three carry 18 bits, and the low 2 go.
  if (padding == 2) {
    out += static_cast<char>(group >> 4);
  } else if (padding == 1) {
    out += static_cast<char>(group >> 10);
    out += static_cast<char>(group >> 2 & 0xff);
  }
  return out;
}

}  // namespace vn
