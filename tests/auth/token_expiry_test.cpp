/*
 * Checks that expiry texts parse to whole UTC seconds, that a time survives formatting and
 * parsing, and that a token stops counting as valid shortly before it expires. Expected times are
 * built from calendar fields by a helper, so they do not depend on the parser. The zero time
 * stands for "no expiry" in both directions. The validity check takes the current time as an
 * argument, which keeps its results independent of the real clock.
 */
#include "auth/token_expiry.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vn::auth {
namespace {

using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Adds the clock fields to midnight UTC of the date. Nothing here checks the ranges, so callers
// must pass a date that exists.
sys_seconds At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return sys_days(std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d)) +
         std::chrono::hours(hh) + std::chrono::minutes(mm) + seconds(ss);
}

TEST(ParseExpiryTest, ReadsRfc3339Times) {
  struct Case {
    const char* text;
    sys_seconds time;
  };
  // Offsets are taken off the local time: 12:15:30+02:00 and 05:45:30-04:30 both give 10:15:30
  // UTC. A fraction is cut, not rounded, so .999999999 stays at second 30.
  for (const Case& c : {
           Case{"2024-05-01T10:15:30Z", At(2024, 5, 1, 10, 15, 30)},
           Case{"2024-05-01T12:15:30+02:00", At(2024, 5, 1, 10, 15, 30)},
           Case{"2024-05-01T05:45:30-04:30", At(2024, 5, 1, 10, 15, 30)},
           Case{"2024-05-01T10:15:30.999999999Z", At(2024, 5, 1, 10, 15, 30)},
           Case{"2024-02-29T00:00:00Z", At(2024, 2, 29, 0, 0, 0)},
       }) {
    SCOPED_TRACE(c.text);
    auto expiry = ParseExpiry(c.text);
    ASSERT_TRUE(expiry) << expiry.error().message;
    // The outer result says whether the text parsed, the inner one whether there is an expiry;
    // both must hold before the double dereference below.
    ASSERT_TRUE(expiry->has_value());
    EXPECT_EQ(**expiry, c.time);
  }
}

TEST(ParseExpiryTest, TheZeroTimeMeansNoExpiry) {
  auto expiry = ParseExpiry("0001-01-01T00:00:00Z");
  ASSERT_TRUE(expiry);
  EXPECT_FALSE(expiry->has_value());
  EXPECT_EQ(FormatExpiry(std::nullopt), "0001-01-01T00:00:00Z");
}

TEST(ParseExpiryTest, RefusesOtherTexts) {
  struct Case {
    const char* text;
    const char* reason;
  };
  for (const Case& c : {
           Case{"", "not of the form 2006-01-02T15:04:05Z07:00"},
           Case{"soon", "not of the form 2006-01-02T15:04:05Z07:00"},
           Case{"2024-05-01 10:15:30Z", "not of the form 2006-01-02T15:04:05Z07:00"},
           Case{"2024-05-01T10:15:30", "missing or bad time zone"},
           Case{"2024-05-01T10:15:30+0200", "missing or bad time zone"},
           Case{"2024-02-30T10:15:30Z", "day out of range"},
           Case{"2024-05-01T24:00:00Z", "time out of range"},
           Case{"2024-05-01T10:15:30.Z", "missing fraction digits"},
       }) {
    SCOPED_TRACE(c.text);
    auto expiry = ParseExpiry(c.text);
    ASSERT_FALSE(expiry);
    EXPECT_EQ(expiry.error().message,
              std::string("parsing time \"") + c.text + "\" as RFC 3339: " + c.reason);
  }
}

TEST(FormatExpiryTest, RoundTripsThroughTheStoredForm) {
  sys_seconds time = At(2031, 12, 24, 23, 59, 58);
  // With "Z" the text has 19 + 1 = 20 characters, with an offset such as +02:00 it has 19 + 6 =
  // 25.
  std::string text = FormatExpiry(time);
  // To the second, then "Z" or the local offset.
  EXPECT_TRUE(text.size() == 20 || text.size() == 25) << text;
  auto parsed = ParseExpiry(text);
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(*parsed, Expiry(time));
}

TEST(TokenIsValidTest, ValidUntilTenSecondsBeforeExpiry) {
  auto now = std::chrono::system_clock::time_point(At(2030, 1, 1, 0, 0, 0));
  sys_seconds base = At(2030, 1, 1, 0, 0, 0);
  struct Case {
    const char* name;
    const char* token;
    Expiry expiry;
    bool valid;
  };
  // The limit is inclusive: 10 s left still passes, 5 s does not. An empty token fails even with
  // 60 s left. The year 1000 cannot be held by a 64-bit nanosecond clock, so the comparison must
  // not depend on converting the expiry to such a type.
  for (const Case& c : {
           Case{"60 s away", "t", base + seconds(60), true},
           Case{"11 s away", "t", base + seconds(11), true},
           Case{"10 s away", "t", base + seconds(10), true},
           Case{"5 s away", "t", base + seconds(5), false},
           Case{"past", "t", base - seconds(60), false},
           Case{"no expiry", "t", std::nullopt, true},
           Case{"no token", "", base + seconds(60), false},
           Case{"far past", "t", At(1000, 1, 1, 0, 0, 0), false},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TokenIsValid(c.token, c.expiry, now), c.valid);
  }
}

}  // namespace
}  // namespace vn::auth
