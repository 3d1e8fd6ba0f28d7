/*
 * Checks that a catalog table answers lookups by id and that malformed bytes are refused. The
 * first test builds a table from entries in no order and asks it for ids it holds and ids it
 * lacks. The second serializes a small valid table, damages one field at a time and compares the
 * load error, then loads the undamaged bytes as a control.
 */
#include "i18n/catalog_table.h"

#include <gtest/gtest.h>

namespace vn::i18n {
namespace {

TEST(CatalogTableTest, FindsEveryIdAndNothingElse) {
  // Ids out of order, one twice (the last text counts), one empty text, bytes beyond ASCII.
  CatalogTable table = CatalogTable::FromEntries({{"TOPICS_DESCRIPTION", "List the topics."},
                                                  {"NAME:", "NAME"},
                                                  {"A", "first"},
                                                  {"\nEnter a number", "\nZahl"},
                                                  {"A", "second"},
                                                  {"EMPTY", ""},
                                                  {"Ünïcode", "日本"}});
  // Seven entries go in and six remain, because the two entries for "A" collapse into one.
  EXPECT_EQ(table.size(), 6u);
  struct Case {
    std::string_view id;
    std::optional<std::string_view> text;
  };
  const Case cases[] = {
      {"TOPICS_DESCRIPTION", "List the topics."},
      {"NAME:", "NAME"},
      {"A", "second"},
      {"\nEnter a number", "\nZahl"},
      {"EMPTY", ""},
      {"Ünïcode", "日本"},
      {"NAME", std::nullopt},
      {"", std::nullopt},
      {"B", std::nullopt},
      {"ZZZ", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(table.Find(c.id), c.text);
  }
  // Strictly ascending ids also show that no duplicate is left, since two equal neighbours would
  // fail the comparison.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table.At(i - 1).first, table.At(i).first);
  EXPECT_EQ(CatalogTable::FromEntries({}).Find("A"), std::nullopt);
}

TEST(CatalogTableTest, RefusesBytesThatAreNoTable) {
  std::string good = CatalogTable::Serialize({{"A", "a"}, {"B", "b"}});
  std::string long_count = good;
  // Byte 0 belongs to the entry count, so the table now claims far more entries than its two and
  // the index would run off the end.
  long_count[0] = 100;
  std::string long_text = good;
  long_text[4 * 4] = 99;  // the length of the first text
  struct Case {
    std::string bytes;
    std::string_view error;
  };
  const Case cases[] = {
      {"", "catalog table: too short"},
      {long_count, "catalog table: index past the end"},
      {long_text, "catalog table: text past the end"},
  };
  for (const Case& c : cases) {
    auto table = CatalogTable::FromBytes(c.bytes);
    ASSERT_FALSE(table.has_value());
    EXPECT_EQ(table.error().message, c.error);
  }
  EXPECT_TRUE(CatalogTable::FromBytes(good).has_value());
}

}  // namespace
}  // namespace vn::i18n
