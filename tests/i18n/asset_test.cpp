/*
 * Looks up embedded files by name, first in a small hand-made table passed to FindAsset, then
 * among the catalogs built into the program through HasAsset and Asset. Both tests ask with
 * forward and with backward slashes, which must reach the same entry. The second test also unpacks
 * a found catalog and reads a message from it.
 */
#include "i18n/asset.h"

#include <gtest/gtest.h>

#include "i18n/packed_catalog.h"

namespace vn::i18n {
namespace {

TEST(AssetTest, FindsTheAssetAskedFor) {
  const unsigned char data[] = {'a', 'b', 'c'};
  // The entry with a null name ends the table.
  const EmbeddedAsset table[] = {{"a/one.json", data, sizeof(data)}, {nullptr, nullptr, 0}};
  for (std::string_view name : {"a/one.json", "a\\one.json"}) {
    auto bytes = FindAsset(table, name);
    ASSERT_TRUE(bytes.has_value()) << bytes.error().message;
    EXPECT_EQ(*bytes, "abc");
  }
  for (std::string_view name : {"missing.json", "dir\\missing.json"}) {
    auto bytes = FindAsset(table, name);
    ASSERT_FALSE(bytes.has_value());
    // The message repeats the name as it was asked for, backslashes included.
    EXPECT_EQ(bytes.error().message, "Asset " + std::string(name) + " not found");
  }
}

TEST(AssetTest, EmbeddedCatalogsArePacked) {
  EXPECT_TRUE(HasAsset("plugin/i18n/resources/en_US.all.json"));
  EXPECT_TRUE(HasAsset("plugin\\i18n\\resources\\en_US.all.json"));
  EXPECT_TRUE(HasAsset("i18n/resources/en_US.all.json"));
  EXPECT_FALSE(HasAsset("plugin/i18n/resources/en-US.all.json"));
  auto english = Asset("i18n\\resources\\en_US.all.json");
  ASSERT_TRUE(english.has_value());
  auto catalog = PackedCatalog::FromBytes(*english);
  ASSERT_TRUE(catalog.has_value()) << catalog.error().message;
  EXPECT_EQ(catalog->Find("FAILED"), "FAILED");
  auto missing = Asset("plugin/i18n/resources/fr-FR.all.json");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message, "Asset plugin/i18n/resources/fr-FR.all.json not found");
}

}  // namespace
}  // namespace vn::i18n
