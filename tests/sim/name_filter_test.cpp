/*
 * Checks how a filter text is parsed and matched against names. Text between two slashes is a
 * regular expression, and other text is a plain name in which a star stands for any run of
 * characters, even an empty one. Parse reports bad or overlong filters as errors, and only a
 * parsed filter can match.
 */
#include "vn-sim/name_filter.h"

#include <gtest/gtest.h>

namespace vn::sim {
namespace {

TEST(NameFilterTest, WildcardsAndExpressionsMatchWholeNames) {
  struct Case {
    std::string filter;
    std::string name;
    bool matches;
  };
  for (const Case& c : {
           // Both forms must cover the whole name. "o*d*s" matches "orders" with the stars taking
           // "r" and "er", but "*dlq" fails on "dlq-payments" because text remains after "dlq".
           Case{"", "anything", true},
           {"orders", "orders", true},
           {"orders", "orders.dlq", false},
           {"orders*", "orders.dlq", true},
           {"*dlq", "payments.dlq", true},
           {"*dlq", "dlq-payments", false},
           {"o*d*s", "orders", true},
           {"*", "", true},
           {"a**b", "ab", true},
           {"pay*.dlq", "payments.retry", false},
           {"/orders.*/", "orders-enriched", true},
           {"/orders/", "orders-enriched", false},
           {"/[a-c].*/", "billing-usage", true},
           {"/[a-c].*/", "orders", false},
           {"/", "/", true},  // a lone slash is a name, not an expression
       }) {
    SCOPED_TRACE(c.filter + " ~ " + c.name);
    auto filter = NameFilter::Parse(c.filter);
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->Matches(c.name), c.matches);
  }
}

TEST(NameFilterTest, RefusesBadExpressionsAndOverlongFilters) {
  auto bad = NameFilter::Parse("/(/");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().status, 400);
  // Only the beginning is compared, so the detail after the colon is free to vary.
  EXPECT_TRUE(
      bad.error().message.starts_with("The filter '/(/' is not a valid regular expression: "));

  auto long_filter = NameFilter::Parse(std::string(600, 'a'));
  ASSERT_FALSE(long_filter);
  EXPECT_EQ(long_filter.error().message,
            "The filter is too long: at most 512 characters are allowed.");
}

TEST(NameFilterTest, WildcardMatchingStaysFastOnHostileInput) {
  // Exponential backtracking would take ages here; the two-pointer match is linear per star.
  std::string name(5000, 'a');
  // The name has no "b", so no placement of the stars can succeed.
  EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*b", name));
}

}  // namespace
}  // namespace vn::sim
