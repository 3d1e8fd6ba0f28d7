#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The little-endian 32-bit words that the compiled catalog formats (CatalogTable,
// PackedCatalog) are made of.
namespace vn::i18n::table_words {

inline constexpr std::size_t kWord = 4;

/// Word number `word` of `bytes`; the caller has checked that it lies within them.
inline std::uint32_t Read(std::string_view bytes, std::size_t word) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + word * kWord;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void Append(std::string& out, std::size_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace vn::i18n::table_words
