#include "i18n/packed_catalog.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "i18n/table_words.h"

namespace vn::i18n {

namespace {

using table_words::kWord;
// Per block: first id offset, first id length, block offset, compressed size, table size.
constexpr std::size_t kWordsPerBlock = 5;
constexpr std::string_view kDescription = "_DESCRIPTION";
// Deflate expands at most 1032 to 1 (one byte repeated): a block that claims more than its data
// can inflate to is damaged, and not worth a buffer of the size it claims.
constexpr std::size_t kMaxInflateRatio = 1032;

// Descriptions form the first group.
int Group(std::string_view id) { return id.ends_with(kDescription) ? 0 : 1; }

std::string Deflate(std::string_view data) {
  z_stream zs{};
  // Level 9: the cost is paid once, at build time.
  if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return rc == Z_STREAM_END ? out : std::string();
}

}  // namespace

Result<std::string> Inflate(std::string_view packed, std::size_t size) {
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) return Fail("flate: cannot initialise decompression");
  std::string out(size, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  zs.avail_in = static_cast<uInt>(packed.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  bool whole = rc == Z_STREAM_END && zs.total_out == size;
  inflateEnd(&zs);
  if (whole) return out;
  // Input used up before the end of the stream: it was cut short.
  if (rc == Z_BUF_ERROR && zs.avail_in == 0) return Fail("unexpected EOF");
  return Fail("flate: corrupt input");
}

bool PackedCatalog::Before(std::string_view a, std::string_view b) {
  int group_a = Group(a), group_b = Group(b);
  return group_a != group_b ? group_a < group_b : a < b;
}

std::string PackedCatalog::Pack(std::vector<CatalogEntry> entries, std::size_t block_bytes) {
  // Serialize keeps the last of equal ids; reading its table back gives them unique, by id.
  CatalogTable all = CatalogTable::FromEntries(std::move(entries));
  std::vector<CatalogEntry> unique;
  unique.reserve(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) unique.push_back(all.At(i));
  std::stable_sort(unique.begin(), unique.end(), [](const CatalogEntry& a, const CatalogEntry& b) {
    return Before(a.first, b.first);
  });

  // Cut into blocks: a new one when the table would grow past `block_bytes` or the group changes.
  std::vector<std::vector<CatalogEntry>> blocks;
  std::size_t table_bytes = 0;
  for (CatalogEntry& entry : unique) {
    std::size_t entry_bytes = 4 * kWord + entry.first.size() + entry.second.size();
    if (blocks.empty() || table_bytes + entry_bytes > block_bytes ||
        Group(blocks.back().front().first) != Group(entry.first)) {
      blocks.emplace_back();
      table_bytes = kWord;
    }
    table_bytes += entry_bytes;
    blocks.back().push_back(std::move(entry));
  }

  std::string header, ids, packed;
  table_words::Append(header, blocks.size());
  std::vector<std::pair<std::string, std::size_t>> tables;
  std::size_t ids_start = kWord * (1 + kWordsPerBlock * blocks.size());
  std::size_t ids_size = 0;
  for (const auto& block : blocks) ids_size += block.front().first.size();
  for (auto& block : blocks) {
    std::string first_id = block.front().first;
    std::string table = CatalogTable::Serialize(std::move(block));
    std::string compressed = Deflate(table);
    if (compressed.empty()) return {};
    table_words::Append(header, ids_start + ids.size());
    table_words::Append(header, first_id.size());
    table_words::Append(header, ids_start + ids_size + packed.size());
    table_words::Append(header, compressed.size());
    table_words::Append(header, table.size());
    ids += first_id;
    packed += compressed;
  }
  return header + ids + packed;
}

Result<PackedCatalog> PackedCatalog::FromBytes(std::string_view bytes) {
  if (bytes.size() < kWord) return Fail("packed catalog: too short");
  std::size_t count = table_words::Read(bytes, 0);
  if (count > bytes.size() / (kWord * kWordsPerBlock) ||
      kWord * (1 + kWordsPerBlock * count) > bytes.size()) {
    return Fail("packed catalog: index past the end");
  }
  PackedCatalog catalog;
  catalog.blocks_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t word = 1 + kWordsPerBlock * i;
    std::size_t id_offset = table_words::Read(bytes, word),
                id_length = table_words::Read(bytes, word + 1);
    std::size_t offset = table_words::Read(bytes, word + 2),
                size = table_words::Read(bytes, word + 3);
    if (id_offset > bytes.size() || id_length > bytes.size() - id_offset || offset > bytes.size() ||
        size > bytes.size() - offset) {
      return Fail("packed catalog: block past the end");
    }
    Block& block = catalog.blocks_[i];
    block.first_id = bytes.substr(id_offset, id_length);
    block.packed = bytes.substr(offset, size);
    block.table_size = table_words::Read(bytes, word + 4);
    if (block.table_size > (size + 1) * kMaxInflateRatio) {
      return Fail("packed catalog: block larger than its data can hold");
    }
    // Lookups find their block by the first ids, so they must be in catalog order.
    if (i > 0 && !Before(catalog.blocks_[i - 1].first_id, block.first_id)) {
      return Fail("packed catalog: blocks out of order");
    }
  }
  return catalog;
}

const Result<CatalogTable>& PackedCatalog::Table(const Block& block) const {
  if (!block.table) {
    auto bytes = Inflate(block.packed, block.table_size);
    if (bytes) {
      block.table = CatalogTable::FromBytes(*std::move(bytes));
    } else {
      block.table = Result<CatalogTable>(Fail(bytes.error()));
    }
  }
  return *block.table;
}

std::optional<std::string_view> PackedCatalog::Find(std::string_view id) const {
  // The last block whose first id is not after `id`.
  auto after = std::upper_bound(
      blocks_.begin(), blocks_.end(), id,
      [](std::string_view wanted, const Block& block) { return Before(wanted, block.first_id); });
  if (after == blocks_.begin()) return std::nullopt;
  const Result<CatalogTable>& table = Table(*std::prev(after));
  if (!table) return std::nullopt;
  return table->Find(id);
}

Result<std::vector<CatalogEntry>> PackedCatalog::Entries() const {
  std::vector<CatalogEntry> entries;
  for (const Block& block : blocks_) {
    const Result<CatalogTable>& table = Table(block);
    if (!table) return Fail(table.error());
    for (std::size_t i = 0; i < table->size(); ++i) entries.push_back(table->At(i));
  }
  return entries;
}

std::size_t PackedCatalog::inflated_blocks() const {
  return static_cast<std::size_t>(std::count_if(
      blocks_.begin(), blocks_.end(), [](const Block& block) { return block.table.has_value(); }));
}

}  // namespace vn::i18n
