#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace vn::i18n {

/// One catalog message: id and translation.
using CatalogEntry = std::pair<std::string, std::string>;

/// A message catalog compiled at build time: its messages sorted by id, so that a lookup is a
/// binary search and nothing is parsed at run time. The bytes are little-endian 32-bit words
/// (the message count, then for each message the offset and length of its id and of its text
/// in the string area that follows) and the string area.
class CatalogTable {
 public:
  CatalogTable() = default;

  /// Lays out `entries` as table bytes, sorted by id; of equal ids the last one counts.
  static std::string Serialize(std::vector<CatalogEntry> entries);
  /// A table over bytes made by Serialize; fails when they are not such a table.
  static Result<CatalogTable> FromBytes(std::string bytes);
  /// The table of `entries` (for tests and tools).
  static CatalogTable FromEntries(std::vector<CatalogEntry> entries);

  /// The text of message `id`, or nothing.
  std::optional<std::string_view> Find(std::string_view id) const;
  std::size_t size() const { return count_; }
  /// The id and text of the message at `index` (in id order).
  CatalogEntry At(std::size_t index) const;

 private:
  std::string_view Field(std::size_t index, int which) const;

  std::string bytes_;
  std::uint32_t count_ = 0;
};

}  // namespace vn::i18n
