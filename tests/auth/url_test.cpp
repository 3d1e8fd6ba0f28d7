/*
 * Checks how an address is split into its parts, and the exact failure text for texts that are
 * refused. Both tests walk a table and trace each row by its text.
 */
#include "auth/url.h"

#include <gtest/gtest.h>

namespace vn::auth {
namespace {

TEST(ParseUrlTest, SplitsSchemeHostAndPort) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    const char* hostname;
    const char* port;
    const char* path;
  };
  // The host keeps its port and IPv6 brackets, and Hostname() drops both: "[::1]:9443" gives "::1"
  // and "9443". User information, query and fragment appear in none of these parts, and letter
  // case is kept. Without a scheme the whole text is the path.
  for (const Case& c : {
           Case{"https://admin.example.com", "https", "admin.example.com", "admin.example.com", "",
                ""},
           Case{"https://admin.example.com:8443/api?x=1#f", "https", "admin.example.com:8443",
                "admin.example.com", "8443", "/api"},
           Case{"http://user:pw@10.0.0.1:80/", "http", "10.0.0.1:80", "10.0.0.1", "80", "/"},
           Case{"https://[::1]:9443/x", "https", "[::1]:9443", "::1", "9443", "/x"},
           Case{"HTTPS://Admin.Example.com", "HTTPS", "Admin.Example.com", "Admin.Example.com", "",
                ""},
           Case{"admin.example.com", "", "", "", "", "admin.example.com"},
           Case{"/relative/path", "", "", "", "", "/relative/path"},
       }) {
    SCOPED_TRACE(c.text);
    auto url = ParseUrl(c.text);
    ASSERT_TRUE(url) << url.error().message;
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->Hostname(), c.hostname);
    EXPECT_EQ(url->Port(), c.port);
    EXPECT_EQ(url->path, c.path);
  }
}

TEST(ParseUrlTest, RefusesWhatCannotBeAnAddress) {
  struct Case {
    const char* text;
    const char* reason;
  };
  for (const Case& c : {
           Case{"https://admin example.com/", "invalid character \" \" in host name"},
           Case{"https://admin.example.com:84a3/", "invalid port \":84a3\" after host"},
           Case{"https://[::1]x/", "invalid port \"x\" after host"},
           Case{"https://a.example.com/%zz", "invalid URL escape \"%zz\""},
           Case{"https://a.example.com/\n", "net/url: invalid control character in URL"},
           Case{":8443", "missing protocol scheme"},
           Case{"1admin:8443/x", "first path segment in URL cannot contain colon"},
       }) {
    SCOPED_TRACE(c.text);
    auto url = ParseUrl(c.text);
    ASSERT_FALSE(url);
    // The text is quoted unescaped, so the row ending in a line feed expects a raw line feed
    // inside the quotes.
    EXPECT_EQ(url.error().message, std::string("parse \"") + c.text + "\": " + c.reason);
  }
}

}  // namespace
}  // namespace vn::auth
