/*
 * Feeds URL texts to ParseUrlParts and compares either the separate parts or the exact error
 * message. Both tests walk a table and name the current text in a scoped trace, so a failure shows
 * which row broke.
 */
#include "rest/url_parts.h"

#include <gtest/gtest.h>

namespace vn::rest {
namespace {

// The rows fix what is normalised and what is kept. The scheme is lowercased but the host keeps
// its case, an empty path becomes "/", user info is dropped from the authority, and an explicit
// default port such as 443 stays. Brackets remain in Authority() but not in Hostname():
// "[::1]:9443" against "::1".
TEST(ParseUrlPartsTest, SplitsSchemeHostAndPort) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* authority;
    const char* hostname;
    const char* port;
    const char* path;
  };
  for (const Case& c : {
           Case{"https://admin.example.com", "https", "admin.example.com", "admin.example.com", "",
                "/"},
           Case{"https://admin.example.com:8443/api?x=1#f", "https", "admin.example.com:8443",
                "admin.example.com", "8443", "/api"},
           Case{"http://user:pw@10.0.0.1:80/", "http", "10.0.0.1:80", "10.0.0.1", "80", "/"},
           Case{"https://[::1]:9443/x", "https", "[::1]:9443", "::1", "9443", "/x"},
           Case{"HTTPS://Admin.Example.com", "https", "Admin.Example.com", "Admin.Example.com", "",
                "/"},
           Case{"https://admin.example.com:443", "https", "admin.example.com:443",
                "admin.example.com", "443", "/"},
       }) {
    SCOPED_TRACE(c.text);
    auto url = ParseUrlParts(c.text);
    ASSERT_TRUE(url) << url.error().message;
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->Authority(), c.authority);
    EXPECT_EQ(url->Hostname(), c.hostname);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
  }
}

TEST(ParseUrlPartsTest, RefusesWhatCannotBeAnAddress) {
  struct Case {
    // A string_view with an explicit length, because the last row has a NUL inside its 23
    // characters and a C string would end there.
    std::string_view text;
    const char* reason;
  };
  for (const Case& c : {
           Case{"https://admin example.com/", "Bad hostname"},
           Case{"https://admin.example.com:84a3/",
                "Port number was not a decimal number between 0 and 65535"},
           Case{"https://[::1]x/", "Port number was not a decimal number between 0 and 65535"},
           Case{"https://a.example.com/\n", "Bad path"},
           Case{":8443", "Bad scheme"},
           Case{"admin.example.com", "Bad scheme"},
           Case{"/relative/path", "Bad scheme"},
           Case{"1admin:8443/x", "Unsupported number of slashes following scheme"},
           Case{std::string_view("https://a.example\0.com/", 23), "NUL character in URL"},
       }) {
    SCOPED_TRACE(c.text);
    auto url = ParseUrlParts(c.text);
    ASSERT_FALSE(url);
    // The message quotes the input unchanged, including a newline or NUL. The reason tells which
    // check refused it: "1admin:8443/x" is reported for its slashes, not its scheme.
    EXPECT_EQ(url.error().message, "parse \"" + std::string(c.text) + "\": " + c.reason);
  }
}

}  // namespace
}  // namespace vn::rest
