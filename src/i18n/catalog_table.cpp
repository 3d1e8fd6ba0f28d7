#include "i18n/catalog_table.h"

#include <algorithm>

namespace vn::i18n {

namespace {

constexpr std::size_t kWord = 4;
// Per message: id offset, id length, text offset, text length.
constexpr std::size_t kWordsPerEntry = 4;

std::uint32_t ReadWord(const std::string& bytes, std::size_t word) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + word * kWord;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void AppendWord(std::string& out, std::size_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string CatalogTable::Serialize(std::vector<CatalogEntry> entries) {
  // A stable sort keeps equal ids in file order, so the last one of each run is the one kept.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CatalogEntry& a, const CatalogEntry& b) { return a.first < b.first; });
  std::vector<CatalogEntry> unique;
  unique.reserve(entries.size());
  for (CatalogEntry& entry : entries) {
    if (!unique.empty() && unique.back().first == entry.first) {
      unique.back() = std::move(entry);
    } else {
      unique.push_back(std::move(entry));
    }
  }
  std::string index, strings;
  AppendWord(index, unique.size());
  const std::size_t strings_start = kWord * (1 + kWordsPerEntry * unique.size());
  for (const auto& [id, text] : unique) {
    AppendWord(index, strings_start + strings.size());
    AppendWord(index, id.size());
    strings += id;
    AppendWord(index, strings_start + strings.size());
    AppendWord(index, text.size());
    strings += text;
  }
  return index + strings;
}

Result<CatalogTable> CatalogTable::FromBytes(std::string bytes) {
  if (bytes.size() < kWord) return Fail("catalog table: too short");
  CatalogTable table;
  table.count_ = ReadWord(bytes, 0);
  const std::size_t words = 1 + kWordsPerEntry * static_cast<std::size_t>(table.count_);
  if (table.count_ > bytes.size() / (kWord * kWordsPerEntry) || words * kWord > bytes.size()) {
    return Fail("catalog table: index past the end");
  }
  for (std::size_t word = 1; word < words; word += 2) {
    std::size_t offset = ReadWord(bytes, word), length = ReadWord(bytes, word + 1);
    if (offset > bytes.size() || length > bytes.size() - offset) {
      return Fail("catalog table: text past the end");
    }
  }
  table.bytes_ = std::move(bytes);
  return table;
}

CatalogTable CatalogTable::FromEntries(std::vector<CatalogEntry> entries) {
  return *FromBytes(Serialize(std::move(entries)));
}

std::string_view CatalogTable::Field(std::size_t index, int which) const {
  std::size_t word = 1 + kWordsPerEntry * index + 2 * which;
  return std::string_view(bytes_).substr(ReadWord(bytes_, word), ReadWord(bytes_, word + 1));
}

std::optional<std::string_view> CatalogTable::Find(std::string_view id) const {
  std::size_t low = 0, high = count_;
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    int order = Field(middle, 0).compare(id);
    if (order == 0) return Field(middle, 1);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

CatalogEntry CatalogTable::At(std::size_t index) const {
  return {std::string(Field(index, 0)), std::string(Field(index, 1))};
}

}  // namespace vn::i18n
