/*
 * Runs ParseCatalog over tables of JSON texts, one for input it accepts and one for input it
 * refuses. Accepted texts must give their entries in file order with the escapes decoded; refused
 * ones must give the exact error message. The messages tell apart broken JSON, a document that is
 * no array, and an entry without the two text members.
 */
#include "i18n/catalog_parser.h"

#include <gtest/gtest.h>

namespace vn::i18n {
namespace {

using Entries = std::vector<CatalogEntry>;

TEST(ParseCatalogTest, Entries) {
  struct Case {
    std::string_view json;
    Entries expected;
  };
  const Case cases[] = {
      {"[]", {}},
      {" \n[ ]\n", {}},
      {R"([{"id":"A","translation":"a"}])", {{"A", "a"}}},
      {R"([ {"translation": "b", "id": "B"} , {"id": "A", "translation": "a"} ]
)",
       {{"B", "b"}, {"A", "a"}}},
      {R"([{"id":"E","translation":"\"q\" \\ \/ \b\f\n\r\t caf\u00e9 \ud83d\ude00 日本"}])",
       {{"E", "\"q\" \\ / \b\f\n\r\t café \xf0\x9f\x98\x80 日本"}}},
      // Other members are ignored, whatever their kind.
      {R"([{"id":"A","note":"x","translation":"a"}])", {{"A", "a"}}},
      {R"([{"id":"A","translation":"a","count":3,"tags":["x"]}])", {{"A", "a"}}},
      // Duplicates stay in order; the store keeps the last one.
      {R"([{"id":"A","translation":"1"},{"id":"A","translation":"2"}])", {{"A", "1"}, {"A", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto entries = ParseCatalog(c.json);
    // Must be an ASSERT, as the next line dereferences the result; a failure also skips the
    // remaining cases.
    ASSERT_TRUE(entries.has_value()) << entries.error().message;
    EXPECT_EQ(*entries, c.expected);
  }
}

TEST(ParseCatalogTest, Errors) {
  struct Case {
    std::string_view json;
    std::string_view error;
  };
  // Half a surrogate pair and a raw line break inside a string count as broken JSON. For a bad
  // entry the message ends with that entry as compact JSON, which helps to find it in a large
  // file.
  const Case cases[] = {
      {"", "catalog is not valid JSON"},
      {"[", "catalog is not valid JSON"},
      {R"([{"id":"A","translation":"a"},])", "catalog is not valid JSON"},
      {R"([{"id":"A","translation":"a"}] x)", "catalog is not valid JSON"},
      {"[{\"id\":\"A\",\"translation\":\"line\nbreak\"}]", "catalog is not valid JSON"},
      {R"([{"id":"A","translation":"\ud83d"}])", "catalog is not valid JSON"},
      {R"({"id":"A","translation":"a"})", "catalog is not a JSON array"},
      {R"([{"id":"A"}])",
       "catalog entry without a text \"id\" and \"translation\": {\"id\":\"A\"}"},
      {R"([{"id":null,"translation":"a"}])",
       "catalog entry without a text \"id\" and \"translation\": "
       "{\"id\":null,\"translation\":\"a\"}"},
      {R"([["A","a"]])", "catalog entry without a text \"id\" and \"translation\": [\"A\",\"a\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto entries = ParseCatalog(c.json);
    ASSERT_FALSE(entries.has_value());
    EXPECT_EQ(entries.error().message, c.error);
  }
}

}  // namespace
}  // namespace vn::i18n
