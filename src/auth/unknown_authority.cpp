#include "auth/unknown_authority.h"

#include <curl/curl.h>

#include <memory>

#include "rest/curl_library.h"
#include "rest/limits.h"
#include "rest/proxy.h"
#include "rest/trust.h"
#include "rest/url_parts.h"

namespace vn::auth {

namespace {

// The cleanup function comes from the loaded curl table, so the deleter carries a pointer to it;
// the table must outlive the handle.
struct EasyDeleter {
  const rest::CurlLibrary* curl;
  void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
};

}  // namespace

Result<bool> IsServerCertSignedByUnknownAuthority(const std::string& address,
                                                  long long timeout_seconds,
                                                  const Environment& env) {
  auto url = rest::ParseUrlParts(address);
  if (!url) return Fail(url.error());
  std::string root = url->scheme + "://" + url->Authority() + "/";
  auto proxy = rest::ProxyForUrl(root, env);
  if (!proxy) return Fail("Head \"" + root + "\": " + proxy.error().message);

  auto loaded = rest::LoadCurl();
  if (!loaded) return Fail("Head \"" + root + "\": " + loaded.error().message);
  const rest::CurlLibrary& curl = **loaded;
  std::unique_ptr<CURL, EasyDeleter> handle(curl.easy_init(), EasyDeleter{&curl});
  if (!handle) return Fail("Head \"" + root + "\": cannot create a curl handle");
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* h = handle.get();
  curl.easy_setopt(h, CURLOPT_URL, root.c_str());
  curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(h, CURLOPT_NOBODY, 1L);
  curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
  curl.easy_setopt(h, CURLOPT_PROXY, proxy->c_str());
  curl.easy_setopt(h, CURLOPT_NOPROXY, "");
  rest::TransportLimits limits = rest::LimitsFrom(env);
  curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, rest::TimeoutMilliseconds(timeout_seconds));
  curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, rest::TimeoutMilliseconds(limits.connect_seconds));
  curl.easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl.easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds);
  // The authorities the environment names count as known, as they do for every request.
  if (rest::TrustedCertificates trusted = rest::TrustFromEnvironment(env); !trusted.FromSystem()) {
    curl.easy_setopt(h, CURLOPT_CAINFO, trusted.file.empty() ? nullptr : trusted.file.c_str());
    curl.easy_setopt(h, CURLOPT_CAPATH, trusted.dir.empty() ? nullptr : trusted.dir.c_str());
  }
  curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);

  CURLcode code = curl.easy_perform(h);
  if (code == CURLE_OK) return false;
  long verify_result = 0;
  if (code == CURLE_PEER_FAILED_VERIFICATION &&
      curl.easy_getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify_result) == CURLE_OK &&
      rest::IsUnknownAuthority(verify_result)) {
    return true;
  }
  std::string detail = error_buffer[0] != '\0' ? error_buffer : curl.easy_strerror(code);
  return Fail("Head \"" + root + "\": " + detail);
}

}  // namespace vn::auth
