#include "rest/proxy.h"

#include <gtest/gtest.h>

namespace vn::rest {
namespace {

using Env = std::map<std::string, std::string>;

TEST(ProxyForUrlTest, DecisionTable) {
  struct Case {
    std::string name;
    Env env;
    std::string url;
    std::string proxy;  // expected; empty means direct
  };
  const Env http = {{"HTTP_PROXY", "http://proxy:3128"}};
  const Env https = {{"HTTPS_PROXY", "https://sproxy:8443"}};
  auto with_no_proxy = [](Env env, std::string no_proxy) {
    env["NO_PROXY"] = std::move(no_proxy);
    return env;
  };
  const Case cases[] = {
      {"no variables", {}, "http://api.example.com/x", ""},
      {"http proxy for http", http, "http://api.example.com/x", "http://proxy:3128"},
      {"http proxy not for https", http, "https://api.example.com/x", ""},
      {"https proxy for https", https, "https://api.example.com/x", "https://sproxy:8443"},
      {"https proxy not for http", https, "http://api.example.com/x", ""},
      {"lower-case names",
       {{"http_proxy", "p:1"}, {"https_proxy", "q:2"}},
       "https://api.example.com",
       "http://q:2"},
      {"upper case wins",
       {{"HTTP_PROXY", "upper:1"}, {"http_proxy", "lower:1"}},
       "http://a.example",
       "http://upper:1"},
      {"empty upper falls to lower",
       {{"HTTP_PROXY", ""}, {"http_proxy", "lower:1"}},
       "http://a.example",
       "http://lower:1"},
      {"scheme added to a bare address",
       {{"HTTP_PROXY", "10.0.0.1:3128"}},
       "http://a.example",
       "http://10.0.0.1:3128"},
      {"socks5 kept", {{"HTTPS_PROXY", "socks5://s:1080"}}, "https://a.example", "socks5://s:1080"},
      {"credentials kept",
       {{"HTTPS_PROXY", "http://u:p@proxy:3128"}},
       "https://a.example",
       "http://u:p@proxy:3128"},
      // Loopback is never proxied.
      {"localhost", http, "http://localhost:8080/x", ""},
      {"127.0.0.1", http, "http://127.0.0.1:8080/x", ""},
      {"127.5.6.7", http, "http://127.5.6.7/x", ""},
      {"::1", http, "http://[::1]:8080/x", ""},
      {"mapped loopback", http, "http://[::ffff:127.0.0.1]/x", ""},
      {"LOCALHOST any case", http, "http://LocalHost/x", ""},
      {"not loopback: 128.0.0.1", http, "http://128.0.0.1/x", "http://proxy:3128"},
      // NO_PROXY forms.
      {"star", with_no_proxy(http, "*"), "http://api.example.com", ""},
      {"exact host", with_no_proxy(http, "api.example.com"), "http://api.example.com", ""},
      {"host matches subdomains", with_no_proxy(http, "example.com"), "http://api.example.com", ""},
      {"host is not a mere suffix", with_no_proxy(http, "example.com"), "http://badexample.com",
       "http://proxy:3128"},
      {"leading dot: subdomains", with_no_proxy(http, ".example.com"), "http://a.example.com", ""},
      {"leading dot: not the domain itself", with_no_proxy(http, ".example.com"),
       "http://example.com", "http://proxy:3128"},
      {"star dot", with_no_proxy(http, "*.example.com"), "http://a.b.example.com", ""},
      {"case and spaces", with_no_proxy(http, " other.org , API.Example.COM "),
       "http://api.example.com", ""},
      {"host:port matches that port", with_no_proxy(http, "api.example.com:8080"),
       "http://api.example.com:8080/x", ""},
      {"host:port other port proxied", with_no_proxy(http, "api.example.com:8080"),
       "http://api.example.com/x", "http://proxy:3128"},
      {"default port counts", with_no_proxy(https, "api.example.com:443"),
       "https://api.example.com/x", ""},
      {"ip", with_no_proxy(http, "10.1.2.3"), "http://10.1.2.3:9443", ""},
      {"other ip", with_no_proxy(http, "10.1.2.3"), "http://10.1.2.4", "http://proxy:3128"},
      {"ip:port", with_no_proxy(http, "10.1.2.3:80"), "http://10.1.2.3", ""},
      {"cidr", with_no_proxy(http, "10.0.0.0/8"), "http://10.200.3.4/x", ""},
      {"cidr miss", with_no_proxy(http, "10.0.0.0/8"), "http://11.0.0.1/x", "http://proxy:3128"},
      {"cidr /32", with_no_proxy(http, "192.168.1.7/32"), "http://192.168.1.7", ""},
      {"ipv6 cidr", with_no_proxy(http, "fd00::/8"), "http://[fd12::1]:80/", ""},
      {"ipv6 address", with_no_proxy(http, "[fd12::1]:80"), "http://[fd12::1]/", ""},
      {"cidr does not match names", with_no_proxy(http, "10.0.0.0/8"), "http://ten.example",
       "http://proxy:3128"},
      {"domain does not match addresses", with_no_proxy(http, "2.3.4"), "http://1.2.3.4",
       "http://proxy:3128"},
      {"lower-case no_proxy",
       {{"HTTP_PROXY", "p:1"}, {"no_proxy", "a.example"}},
       "http://a.example",
       ""},
      {"userinfo in the target ignored", with_no_proxy(http, "a.example"),
       "http://user:pw@a.example:80/x", ""},
      {"not http", http, "ftp://a.example/x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapEnvironment env(c.env);
    auto proxy = ProxyForUrl(c.url, env);
    ASSERT_TRUE(proxy) << proxy.error().message;
    EXPECT_EQ(*proxy, c.proxy);
  }
}

TEST(ProxyForUrlTest, RefusedSettings) {
  MapEnvironment cgi(Env{{"HTTP_PROXY", "http://evil:1"}, {"REQUEST_METHOD", "GET"}});
  auto refused = ProxyForUrl("http://a.example/", cgi);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "refusing to use HTTP_PROXY value in CGI environment");
  // The CGI rule concerns HTTP_PROXY only.
  MapEnvironment cgi_https(Env{{"HTTPS_PROXY", "http://p:1"}, {"REQUEST_METHOD", "GET"}});
  EXPECT_EQ(ProxyForUrl("https://a.example/", cgi_https).value_or("?"), "http://p:1");

  MapEnvironment bad_scheme(Env{{"HTTPS_PROXY", "ftp://p:21"}});
  auto bad = ProxyForUrl("https://a.example/", bad_scheme);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message,
            "invalid proxy address \"ftp://p:21\": unsupported proxy scheme \"ftp\"");
}

}  // namespace
}  // namespace vn::rest
