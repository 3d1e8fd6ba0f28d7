/*
 * Checks the limits that keep a listing from running without end: a bound on pages, a bound on
 * entries, and the detection of a page that comes back. Bounds are read from an in-memory
 * environment, so the variables of the test process have no effect.
 */
#include "core/listing_guard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vn {
namespace {

// The page bound a value of VN_MAX_LIST_PAGES gives: the pages a listing may fetch.
long long PagesAllowed(const std::string& value) {
  MapEnvironment env(std::map<std::string, std::string>{{"VN_MAX_LIST_PAGES", value}});
  ListingGuard guard(env);
  long long pages = 0;
  // The second condition ends the loop if no bound takes effect; at twice the default, that count
  // cannot be mistaken for the default. Adding 0 entries keeps the entry bound out of play.
  while (guard.Next() && pages < 2 * ListingGuard::kDefaultMaxPages) {
    EXPECT_TRUE(guard.Add(0));
    ++pages;
  }
  return pages;
}

TEST(ListingGuardTest, PageBoundFromTheEnvironment) {
  struct Case {
    std::string value;
    long long pages;
  };
  // A value that is not wholly a positive number in range falls back to the default: "12abc" does
  // not become 12.
  for (const Case& c : {Case{"3", 3}, {"1", 1}, {"", ListingGuard::kDefaultMaxPages},
                        {"0", ListingGuard::kDefaultMaxPages},
                        {"-4", ListingGuard::kDefaultMaxPages},
                        {"12abc", ListingGuard::kDefaultMaxPages},
                        {"99999999999999999999999", ListingGuard::kDefaultMaxPages}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(PagesAllowed(c.value), c.pages);
  }
}

TEST(ListingGuardTest, EntryBoundCountsEveryPage) {
  MapEnvironment env(std::map<std::string, std::string>{{"VN_MAX_LIST_ENTRIES", "10"}});
  ListingGuard guard(env);
  EXPECT_TRUE(guard.Add(4));
  EXPECT_TRUE(guard.Add(6));  // exactly the bound is still within it
  Status past = guard.Add(1);
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().message,
            "the listing stopped: more than 10 entries (VN_MAX_LIST_ENTRIES sets the bound)");
}

TEST(ListingGuardTest, RepeatedPageIsSeen) {
  ListingGuard guard(MapEnvironment{});
  PageHash a, b, c;
  a.Add("ab");
  a.Add("c");
  b.Add("a");
  b.Add("bc");  // the same bytes, cut elsewhere: another page
  c.Add("ab");
  c.Add("c");
  // Seen also records the value it is asked about, so the order of these calls matters.
  EXPECT_FALSE(guard.Seen(a.value()));
  EXPECT_FALSE(guard.Seen(b.value()));
  EXPECT_TRUE(guard.Seen(c.value()));
}

}  // namespace
}  // namespace vn
