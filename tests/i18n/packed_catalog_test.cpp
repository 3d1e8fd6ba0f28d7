/*
 * Checks a catalog format that keeps messages in separately compressed blocks and inflates a block
 * only when a lookup needs it. Tests pack sample entries, load the bytes and count inflated blocks
 * to see that lookups stay cheap. Others damage chosen bytes, which ties them to the index layout
 * that Word and BlockSpan read. Damage to the index is refused on loading, while damage inside a
 * block shows only once that block is read.
 */
#include "i18n/packed_catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "i18n/asset.h"

namespace vn::i18n {
namespace {

// Reads the 32-bit little-endian number at a word index, not a byte offset. The loop starts at the
// highest byte, so the bytes 09 00 00 00 give 9. The cast to unsigned char stops bytes above 0x7F
// from being sign-extended.
std::uint32_t Word(const std::string& bytes, std::size_t word) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k) {
    value = value << 8 | static_cast<unsigned char>(bytes[word * 4 + static_cast<std::size_t>(k)]);
  }
  return value;
}

// Where block `index` lies in packed catalog bytes: offset and compressed size.
std::pair<std::size_t, std::size_t> BlockSpan(const std::string& bytes, std::size_t index) {
  // Word 0 is the block count and each block then has a record of five words. Block 0 keeps its
  // offset and size in words 3 and 4, block 1 in words 8 and 9.
  return {Word(bytes, 1 + 5 * index + 2), Word(bytes, 1 + 5 * index + 3)};
}

std::vector<CatalogEntry> SampleEntries() {
  std::vector<CatalogEntry> entries;
  for (char c = 'A'; c <= 'Z'; ++c) {
    std::string name(3, c);
    entries.push_back({name + "_USAGE", "Usage of " + name});
    entries.push_back({name + "_DESCRIPTION", "What " + name + " does"});
  }
  // A second text for an id already present: of these 53 entries 52 distinct ids remain, and the
  // later text must win.
  entries.push_back({"BBB_USAGE", "the later of two"});
  return entries;
}

TEST(PackedCatalogTest, EveryMessageIsFoundAndOnlyItsBlockIsInflated) {
  // The small block size spreads the sample over many blocks, without which the count of inflated
  // blocks would prove little.
  std::string bytes = PackedCatalog::Pack(SampleEntries(), 128);
  auto catalog = PackedCatalog::FromBytes(bytes);
  ASSERT_TRUE(catalog.has_value()) << catalog.error().message;
  ASSERT_GT(catalog->blocks(), 10u);

  EXPECT_EQ(catalog->Find("MMM_USAGE"), "Usage of MMM");
  EXPECT_EQ(catalog->inflated_blocks(), 1u);
  EXPECT_EQ(catalog->Find("BBB_USAGE"), "the later of two");
  // These probe the edges of the search: ids before the first and after the last, a prefix of a
  // real id, and "MMM_USAGES", which extends one.
  for (std::string_view missing : {"", "AAA", "A_DESCRIPTION", "MMM_USAGES", "ZZZZ", "zzz"}) {
    EXPECT_EQ(catalog->Find(missing), std::nullopt) << missing;
  }

  // Descriptions come first, by id, then the rest.
  auto entries = catalog->Entries();
  ASSERT_TRUE(entries.has_value()) << entries.error().message;
  ASSERT_EQ(entries->size(), 52u);
  EXPECT_EQ(entries->front().first, "AAA_DESCRIPTION");
  // There are 26 descriptions, so index 25 is the last of them and index 26 starts the remaining
  // ids.
  EXPECT_EQ((*entries)[25].first, "ZZZ_DESCRIPTION");
  EXPECT_EQ((*entries)[26].first, "AAA_USAGE");
  for (const auto& [id, text] : *entries) EXPECT_EQ(catalog->Find(id), text) << id;
}

// A command list looks up every description: it reads their blocks and no other.
TEST(PackedCatalogTest, DescriptionsAreReadWithoutTheOtherBlocks) {
  std::string bytes = PackedCatalog::Pack(SampleEntries(), 1024);
  auto sample = PackedCatalog::FromBytes(bytes);
  ASSERT_TRUE(sample.has_value());
  for (char c = 'A'; c <= 'Z'; ++c) ASSERT_TRUE(sample->Find(std::string(3, c) + "_DESCRIPTION"));
  EXPECT_LT(sample->inflated_blocks(), sample->blocks());

  // The program's English catalog holds its descriptions in one block.
  auto english = Asset("plugin/i18n/resources/en_US.all.json");
  ASSERT_TRUE(english.has_value());
  auto catalog = PackedCatalog::FromBytes(*english);
  ASSERT_TRUE(catalog.has_value());
  // The entries come from a second catalog object, because listing them reads all blocks and would
  // spoil the inflated count checked on `catalog` below.
  auto entries = PackedCatalog::FromBytes(*english)->Entries();
  ASSERT_TRUE(entries.has_value());
  int descriptions = 0;
  for (const auto& [id, text] : *entries) {
    if (!id.ends_with("_DESCRIPTION")) continue;
    EXPECT_EQ(catalog->Find(id), text) << id;
    ++descriptions;
  }
  EXPECT_GT(descriptions, 40);
  EXPECT_EQ(catalog->inflated_blocks(), 1u);
}

TEST(PackedCatalogTest, DamagedBytes) {
  std::string good = PackedCatalog::Pack(SampleEntries(), 128);
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // A block size of 1 puts each entry in a block of its own, which gives two index records to
  // swap.
  std::string out_of_order = PackedCatalog::Pack({{"B", "b"}, {"A", "a"}}, 1);
  ASSERT_EQ(Word(out_of_order, 0), 2u);
  // Records are 20 bytes long, so bytes 4 and 24 are the low bytes of the first word in records 0
  // and 1.
  std::swap(out_of_order[4], out_of_order[4 + 20]);  // the two first ids' offsets
  std::string oversized = good;
  // Word 5 is the last word of block 0's record, its inflated size. The claim has to be refused
  // from the index alone, before memory of that size is set aside.
  oversized.replace(4 * 5, 4, "\xff\xff\xff\x7f");  // block 0's table size: 2 GiB
  const Case refused[] = {
      {"empty", "", "packed catalog: too short"},
      {"count past the end", std::string("\x09\0\0\0", 4), "packed catalog: index past the end"},
      {"cut in the index", good.substr(0, 30), "packed catalog: index past the end"},
      {"cut in the blocks", good.substr(0, good.size() - 1), "packed catalog: block past the end"},
      {"blocks out of order", out_of_order, "packed catalog: blocks out of order"},
      {"block larger than its data", oversized,
       "packed catalog: block larger than its data can hold"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    auto catalog = PackedCatalog::FromBytes(c.bytes);
    ASSERT_FALSE(catalog.has_value());
    EXPECT_EQ(catalog.error().message, c.error);
  }

  // A block that does not inflate holds nothing; the other blocks still answer.
  std::string corrupt = good;
  // In binary 0x07 is 111: the lowest bit marks the final block and the next two give type 3,
  // which DEFLATE reserves.
  corrupt[BlockSpan(good, 0).first] = 0x07;  // a final block of the reserved block type
  auto catalog = PackedCatalog::FromBytes(corrupt);
  ASSERT_TRUE(catalog.has_value());
  EXPECT_EQ(catalog->Find("AAA_DESCRIPTION"), std::nullopt);
  EXPECT_EQ(catalog->Find("ZZZ_USAGE"), "Usage of ZZZ");
  auto entries = catalog->Entries();
  // Find loses only the messages of the broken block, but Entries fails as a whole, so a caller
  // never takes a partial list for a complete one.
  ASSERT_FALSE(entries.has_value());
  EXPECT_EQ(entries.error().message, "flate: corrupt input");
}

TEST(PackedCatalogTest, InflateFailures) {
  // The block size far exceeds the 5000-character text, so everything lies in block 0 and its span
  // covers the whole compressed stream.
  std::string packed = PackedCatalog::Pack({{"A", std::string(5000, 'x')}}, 1 << 20);
  auto [offset, size] = BlockSpan(packed, 0);
  std::string block = packed.substr(offset, size);
  std::size_t table_size = Word(packed, 5);
  ASSERT_TRUE(Inflate(block, table_size).has_value());
  struct Case {
    const char* name;
    std::string packed;
    std::size_t size;
    const char* error;
  };
  std::string bad_type = block;
  bad_type[0] = 0x07;
  const Case cases[] = {
      {"cut short", block.substr(0, block.size() / 2), table_size, "unexpected EOF"},
      {"reserved block type", bad_type, table_size, "flate: corrupt input"},
      {"shorter than recorded", block, table_size + 1, "flate: corrupt input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = Inflate(c.packed, c.size);
    ASSERT_FALSE(bytes.has_value());
    EXPECT_EQ(bytes.error().message, c.error);
  }
}

}  // namespace
}  // namespace vn::i18n
