#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "i18n/catalog_table.h"

namespace vn::i18n {

/// A message catalog as the program carries it: its messages cut into blocks of a few
/// kilobytes, each a CatalogTable compressed on its own (raw deflate), so that a lookup inflates
/// the one block that can hold its id and a run that prints a few texts reads a few blocks.
/// Descriptions (ids ending in "_DESCRIPTION": the texts of a command list) come first, in blocks
/// of their own, then the other messages by id. Left uncompressed are only the first id of each
/// block and where the block lies.
///
/// The bytes are little-endian 32-bit words: the block count; for each block the offset and
/// length of its first id, and the offset, compressed size and table size of its block; then the
/// first ids and the compressed blocks.
class PackedCatalog {
 public:
  /// Lays out `entries` in blocks of about `block_bytes` of table each; of equal ids the last one
  /// counts. Empty when the compression fails.
  static std::string Pack(std::vector<CatalogEntry> entries, std::size_t block_bytes = 6144);
  /// A catalog over `bytes` made by Pack, which must outlive it; fails when they are not such a
  /// catalog. Blocks are checked when first inflated.
  static Result<PackedCatalog> FromBytes(std::string_view bytes);
  /// Not over a temporary: the catalog would outlive its bytes.
  static Result<PackedCatalog> FromBytes(std::string&& bytes) = delete;

  /// The text of message `id`, or nothing. A block that cannot be inflated holds nothing.
  std::optional<std::string_view> Find(std::string_view id) const;
  /// Every message in catalog order, inflating every block (for tests and tools); fails on the
  /// first block that cannot be inflated.
  Result<std::vector<CatalogEntry>> Entries() const;
  std::size_t blocks() const { return blocks_.size(); }
  /// How many blocks lookups have inflated so far.
  std::size_t inflated_blocks() const;

  /// Whether `a` comes before `b` in catalog order.
  static bool Before(std::string_view a, std::string_view b);

 private:
  struct Block {
    std::string_view first_id;
    std::string_view packed;
    std::size_t table_size = 0;
    mutable std::optional<Result<CatalogTable>> table;  // set when first inflated
  };
  const Result<CatalogTable>& Table(const Block& block) const;

  std::vector<Block> blocks_;
};

/// Inflates the raw deflate stream `packed` into exactly `size` bytes.
Result<std::string> Inflate(std::string_view packed, std::size_t size);

}  // namespace vn::i18n
