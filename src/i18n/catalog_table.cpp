/*
 * Builds the sorted message table and looks texts up in it. Serialize sorts, drops repeated ids
 * and writes an index of words followed by the strings; FromBytes checks the count and every
 * offset and length once, so that Field can slice the bytes without further tests. Find and At
 * both read through Field. The search relies on the byte order of ids that Serialize sorts by, so
 * the two comparisons must stay alike.
 */
#include "i18n/catalog_table.h"

#include <algorithm>

#include "i18n/table_words.h"

namespace vn::i18n {

namespace {

using table_words::kWord;
// Per message: id offset, id length, text offset, text length.
constexpr std::size_t kWordsPerEntry = 4;

}  // namespace

std::string CatalogTable::Serialize(std::vector<CatalogEntry> entries) {
  // A stable sort keeps equal ids in file order, so the last one of each run is the one kept.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CatalogEntry& a, const CatalogEntry& b) { return a.first < b.first; });
  std::vector<CatalogEntry> unique;
  unique.reserve(entries.size());
  for (CatalogEntry& entry : entries) {
    // Equal ids are neighbours after the sort: b=1, a=2, b=3 becomes a=2, b=3.
    if (!unique.empty() && unique.back().first == entry.first) {
      unique.back() = std::move(entry);
    } else {
      unique.push_back(std::move(entry));
    }
  }
  std::string index, strings;
  table_words::Append(index, unique.size());
  // Offsets count from the start of the table, not of the string area. With two messages the
  // strings begin after 1 + 4 * 2 = 9 words.
  const std::size_t strings_start = kWord * (1 + kWordsPerEntry * unique.size());
  for (const auto& [id, text] : unique) {
    // The offset is the size of `strings` before the append, so it must be written first.
    table_words::Append(index, strings_start + strings.size());
    table_words::Append(index, id.size());
    strings += id;
    table_words::Append(index, strings_start + strings.size());
    table_words::Append(index, text.size());
    strings += text;
  }
  return index + strings;
}

Result<CatalogTable> CatalogTable::FromBytes(std::string bytes) {
  if (bytes.size() < kWord) return Fail("catalog table: too short");
  CatalogTable table;
  table.count_ = table_words::Read(bytes, 0);
  const std::size_t words = 1 + kWordsPerEntry * static_cast<std::size_t>(table.count_);
  // The division bounds the count before the product is trusted, which could wrap where size_t is
  // narrow. The second test adds the count word: eight words claiming two messages pass the first,
  // but nine are needed.
  if (table.count_ > bytes.size() / (kWord * kWordsPerEntry) || words * kWord > bytes.size()) {
    return Fail("catalog table: index past the end");
  }
  for (std::size_t word = 1; word < words; word += 2) {
    std::size_t offset = table_words::Read(bytes, word),
                length = table_words::Read(bytes, word + 1);
    // Subtracting instead of adding `offset` and `length` keeps the test from wrapping.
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

// `which` is 0 for the id and 1 for the text; `index` must be below `count_`. The text of message
// 2 is described by words 1 + 8 + 2 = 11 and 12.
std::string_view CatalogTable::Field(std::size_t index, int which) const {
  std::size_t word = 1 + kWordsPerEntry * index + 2 * which;
  return std::string_view(bytes_).substr(table_words::Read(bytes_, word),
                                         table_words::Read(bytes_, word + 1));
}

// Searches the half-open range from `low` to `high`, so an empty table finds nothing. The result
// points into `bytes_` and lives no longer than the table does.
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
