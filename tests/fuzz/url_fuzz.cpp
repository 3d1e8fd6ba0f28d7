// Addresses from the user, the cluster and the environment: the URL parser, the proxy choice with
// its NO_PROXY list, and query escaping. Input: an address, then (after a "%%" line) NO_PROXY.
#include "core/env.h"
#include "fuzz_support.h"
#include "rest/proxy.h"
#include "rest/url_parts.h"
#include "rest/url_query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  std::vector<std::string_view> parts = fuzz::SplitParts(fuzz::AsText(data, size), 2);
  std::string address(parts[0]);
  std::string no_proxy(parts.size() > 1 ? parts[1] : std::string_view());

  if (auto url = rest::ParseUrlParts(address)) {
    (void)url->Hostname();
    (void)url->Authority();
  }

  MapEnvironment env({{"HTTPS_PROXY", "http://proxy.example:3128"},
                      {"http_proxy", "proxy.example:8080"},
                      {"NO_PROXY", no_proxy}});
  (void)rest::ProxyForUrl(address, env);
  // The proxy value itself comes from the environment too.
  MapEnvironment odd_proxy({{"HTTPS_PROXY", no_proxy}, {"HTTP_PROXY", no_proxy}});
  (void)rest::ProxyForUrl(address, odd_proxy);
  for (std::string_view loopback :
       {"https://localhost:9443/x", "http://127.0.0.1/", "https://[::1]:1/"}) {
    auto proxy = rest::ProxyForUrl(loopback, env);
    fuzz::Check(proxy && proxy->empty(), "loopback is never proxied");
  }

  auto unescaped = rest::QueryUnescape(rest::QueryEscape(address));
  fuzz::Check(unescaped && *unescaped == address, "query escaping round trip");
  (void)rest::PathEscape(address);
  rest::Values values = rest::ParseQuery(address);
  fuzz::Check(rest::ParseQuery(rest::EncodeQuery(values)) == values, "query encoding round trip");
  (void)rest::MergeQuery(address, {{"page", {"2"}}, {"mode", {"cli"}}});
  return 0;
}
