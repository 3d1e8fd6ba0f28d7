/*
 * Checks the paging helpers: reading the page and per_page parameters, counting pages and writing
 * the Link header. The header depends on the other two, since it takes a page request and a total
 * and works out which neighbours exist.
 */
#include "vn-sim/paging.h"

#include <gtest/gtest.h>

namespace vn::sim {
namespace {

TEST(PagingTest, ReadsPageAndPerPage) {
  struct Case {
    std::optional<std::string> page, per_page;
    long long want_page, want_per_page;
  };
  for (const Case& c : {
           Case{std::nullopt, std::nullopt, 1, 50},
           {"3", std::nullopt, 3, 50},
           {"1", "1000", 1, 1000},
           {"2", "5000", 2, 1000},  // lowered to the largest page
           {"1", "7", 1, 7},
       }) {
    // The last argument is the page size used when per_page is absent. A missing page becomes 1.
    auto request = ParsePageRequest(c.page, c.per_page, 50);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->page, c.want_page);
    EXPECT_EQ(request->per_page, c.want_per_page);
  }
}

TEST(PagingTest, RefusesNonsense) {
  struct Case {
    std::optional<std::string> page, per_page;
    std::string message;
  };
  // The two parameters treat large values differently: a page above 1000000000 is refused, while a
  // large per_page is lowered to 1000. Zero is an error for both.
  for (const Case& c : {
           Case{"0", std::nullopt,
                "The page parameter must be a whole number from 1 to 1000000000, not '0'."},
           {"x", std::nullopt,
            "The page parameter must be a whole number from 1 to 1000000000, not 'x'."},
           {"99999999999", std::nullopt,
            "The page parameter must be a whole number from 1 to 1000000000, not '99999999999'."},
           {std::nullopt, "0", "The per_page parameter must be a positive whole number, not '0'."},
           {std::nullopt, "-5",
            "The per_page parameter must be a positive whole number, not '-5'."},
       }) {
    auto request = ParsePageRequest(c.page, c.per_page, 50);
    ASSERT_FALSE(request);
    EXPECT_EQ(request.error().status, 400);
    EXPECT_EQ(request.error().message, c.message);
  }
}

// The division rounds up, so 51 items at 50 per page need 2 pages. No items still count as one
// page, which gives the "last" link a valid target.
TEST(PagingTest, PageCountIsAtLeastOne) {
  EXPECT_EQ(PageCount(0, 50), 1);
  EXPECT_EQ(PageCount(50, 50), 1);
  EXPECT_EQ(PageCount(51, 50), 2);
  EXPECT_EQ(PageCount(100000, 1000), 100);
}

TEST(PagingTest, LinkHeaderKeepsTheQueryAndNamesEveryNeighbour) {
  // The multimap sorts by key, which puts page between mode and topic_filter in each link. Its old
  // value "2" is replaced by the target page.
  std::multimap<std::string, std::string> params = {
      {"mode", "cli"}, {"page", "2"}, {"topic_filter", "/or.*s/"}};
  std::string base = "http://127.0.0.1:9080/ui/topics";
  std::string q = "?mode=cli&page=";
  // Slashes and the star are percent-encoded, while the dot stays as it is.
  std::string f = "&topic_filter=%2For.%2As%2F";
  // 35 items at 10 per page make 4 pages, so page 2 has 1 before it, 3 after it and 4 as the last.
  EXPECT_EQ(LinkHeader(base, params, {2, 10}, 35),
            "<" + base + q + "1" + f + ">; rel=\"first\", <" + base + q + "1" + f +
                ">; rel=\"prev\", <" + base + q + "3" + f + ">; rel=\"next\", <" + base + q + "4" +
                f + ">; rel=\"last\"");
  // First of one page: no prev, no next.
  EXPECT_EQ(LinkHeader(base, {}, {1, 50}, 0),
            "<" + base + "?page=1>; rel=\"first\", <" + base + "?page=1>; rel=\"last\"");
  // Beyond the end: prev points at the last page.
  EXPECT_EQ(LinkHeader(base, {}, {9, 50}, 60), "<" + base + "?page=1>; rel=\"first\", <" + base +
                                                   "?page=2>; rel=\"prev\", <" + base +
                                                   "?page=2>; rel=\"last\"");
}

}  // namespace
}  // namespace vn::sim
