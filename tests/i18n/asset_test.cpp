#include "i18n/asset.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "i18n/catalog_table.h"

namespace vn::i18n {
namespace {

std::string Deflate(const std::string& data) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(AssetTest, InflatesTheAssetAskedFor) {
  std::string text(100000, 'x');
  text += "end";
  std::string packed = Deflate(text);
  const EmbeddedAsset table[] = {{"a/one.json", Bytes(packed), packed.size(), text.size()},
                                 {nullptr, nullptr, 0, 0}};
  auto bytes = FindAsset(table, "a/one.json");
  ASSERT_TRUE(bytes.has_value()) << bytes.error().message;
  EXPECT_EQ(*bytes, text);
  auto same = FindAsset(table, "a\\one.json");
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(*same, text);
}

TEST(AssetTest, Failures) {
  const std::string text = "[{\"id\":\"A\",\"translation\":\"a\"}]";
  std::string good = Deflate(text);
  std::string truncated = good.substr(0, good.size() / 2);
  std::string bad_block = good;
  bad_block[0] = 0x07;  // a final block of the reserved block type
  const EmbeddedAsset table[] = {{"t.json", Bytes(truncated), truncated.size(), text.size()},
                                 {"b.json", Bytes(bad_block), bad_block.size(), text.size()},
                                 {"s.json", Bytes(good), good.size(), text.size() + 1},
                                 {nullptr, nullptr, 0, 0}};
  struct Case {
    std::string_view name;
    std::string_view error;
  };
  const Case cases[] = {
      {"missing.json", "Asset missing.json not found"},
      {"dir\\missing.json", "Asset dir\\missing.json not found"},
      {"t.json", "Asset t.json can't read by error: Read \"t.json\": unexpected EOF"},
      {"b.json", "Asset b.json can't read by error: Read \"b.json\": flate: corrupt input"},
      // A stream shorter than its recorded size.
      {"s.json", "Asset s.json can't read by error: Read \"s.json\": flate: corrupt input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = FindAsset(table, c.name);
    ASSERT_FALSE(bytes.has_value());
    EXPECT_EQ(bytes.error().message, c.error);
  }
}

TEST(AssetTest, EmbeddedCatalogsAreCompiledTables) {
  EXPECT_TRUE(HasAsset("plugin/i18n/resources/en_US.all.json"));
  EXPECT_TRUE(HasAsset("plugin\\i18n\\resources\\en_US.all.json"));
  EXPECT_TRUE(HasAsset("i18n/resources/en_US.all.json"));
  EXPECT_FALSE(HasAsset("plugin/i18n/resources/en-US.all.json"));
  auto english = Asset("i18n\\resources\\en_US.all.json");
  ASSERT_TRUE(english.has_value());
  auto table = CatalogTable::FromBytes(*english);
  ASSERT_TRUE(table.has_value()) << table.error().message;
  EXPECT_EQ(table->Find("FAILED"), "FAILED");
  auto missing = Asset("plugin/i18n/resources/fr-FR.all.json");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "Asset plugin/i18n/resources/fr-FR.all.json not found");
}

}  // namespace
}  // namespace vn::i18n
