#include "rest/limits.h"

#include <gtest/gtest.h>

#include "rest/url_text.h"

namespace vn::rest {
namespace {

TEST(TransportLimitsTest, DefaultsAndWholeNumberOverrides) {
  TransportLimits defaults = LimitsFrom(MapEnvironment());
  EXPECT_EQ(defaults.answer_bytes, 1073741824u);
  EXPECT_EQ(defaults.connect_seconds, 30);
  EXPECT_EQ(defaults.stall_seconds, 120);

  TransportLimits set = LimitsFrom(MapEnvironment(
      {{"VN_MAX_ANSWER_BYTES", "4096"}, {"VN_CONNECT_TIMEOUT", "5"}, {"VN_STALL_TIMEOUT", "7"}}));
  EXPECT_EQ(set.answer_bytes, 4096u);
  EXPECT_EQ(set.connect_seconds, 5);
  EXPECT_EQ(set.stall_seconds, 7);

  for (const char* ignored : {"", "0", "-3", "1.5", "ten", "9999999999999999999999"}) {
    SCOPED_TRACE(ignored);
    TransportLimits limits = LimitsFrom(
        MapEnvironment({{"VN_MAX_ANSWER_BYTES", ignored}, {"VN_CONNECT_TIMEOUT", ignored}}));
    EXPECT_EQ(limits.answer_bytes, defaults.answer_bytes);
    EXPECT_EQ(limits.connect_seconds, defaults.connect_seconds);
  }
}

TEST(TransportLimitsTest, TimeOutsAreClampedNotWrapped) {
  EXPECT_EQ(TimeoutMilliseconds(0), 0);
  EXPECT_EQ(TimeoutMilliseconds(-5), 0);
  EXPECT_EQ(TimeoutMilliseconds(30), 30000);
  EXPECT_EQ(TimeoutMilliseconds(18446744073709552), 2147483647L * 1000);
}

TEST(TransportLimitsTest, LongServerTextsAreCutOnACharacterBoundary) {
  EXPECT_EQ(CutForDisplay("short"), "short");
  EXPECT_EQ(CutForDisplay(std::string(4096, 'x')), std::string(4096, 'x'));
  EXPECT_EQ(CutForDisplay(std::string(5000, 'x')),
            std::string(4096, 'x') + "... (cut: the rest is not shown)");
  // "é" is two bytes: one that would be split at the cut is left out whole.
  EXPECT_EQ(CutForDisplay(std::string(4095, 'x') + "é" + std::string(10, 'y')),
            std::string(4095, 'x') + "... (cut: the rest is not shown)");
}

TEST(UrlTextTest, PasswordsAreHiddenAndOriginsCompared) {
  struct Case {
    const char* url;
    const char* shown;
    const char* origin;
  };
  const Case cases[] = {
      {"http://user:secret@host:8080/a?b=c", "http://user:xxxxx@host:8080/a?b=c",
       "http://host:8080"},
      {"https://user@Host/x", "https://user@Host/x", "https://host:443"},
      {"https://a:b:c@host", "https://a:xxxxx@host", "https://host:443"},
      {"HTTP://[::1]/p", "HTTP://[::1]/p", "http://[::1]:80"},
      {"http://host/p@q:r", "http://host/p@q:r", "http://host:80"},
      {"/relative/path", "/relative/path", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(RedactedUrl(c.url), c.shown);
    EXPECT_EQ(UrlOrigin(c.url), c.origin);
  }
}

}  // namespace
}  // namespace vn::rest
