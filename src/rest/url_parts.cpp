#include "rest/url_parts.h"

#include <curl/curl.h>

#include <memory>

#include "rest/curl_library.h"

namespace vn::rest {

std::string UrlParts::Hostname() const {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    return host.substr(1, host.size() - 2);
  }
  return host;
}

std::string UrlParts::Authority() const { return port.empty() ? host : host + ":" + port; }

Result<UrlParts> ParseUrlParts(std::string_view text) {
  auto failure = [&](std::string_view reason) {
    return Fail("parse \"" + std::string(text) + "\": " + std::string(reason));
  };
  auto loaded = LoadCurl();
  if (!loaded) return failure(loaded.error().message);
  const CurlLibrary& curl = **loaded;
  // libcurl reads a C string: a NUL inside the text would silently cut it.
  if (text.find('\0') != std::string_view::npos) return failure("NUL character in URL");

  auto cleanup = [&curl](CURLU* url) { curl.url_cleanup(url); };
  std::unique_ptr<CURLU, decltype(cleanup)> url(curl.url(), cleanup);
  if (!url) return failure("out of memory");
  if (CURLUcode code = curl.url_set(url.get(), CURLUPART_URL, std::string(text).c_str(),
                                    CURLU_NON_SUPPORT_SCHEME);
      code != CURLUE_OK) {
    return failure(curl.url_strerror(code));
  }
  auto part = [&](CURLUPart which) {
    char* value = nullptr;
    std::string out;
    if (curl.url_get(url.get(), which, &value, 0) == CURLUE_OK && value != nullptr) out = value;
    curl.free(value);
    return out;
  };
  return UrlParts{.scheme = part(CURLUPART_SCHEME),
                  .host = part(CURLUPART_HOST),
                  .port = part(CURLUPART_PORT),
                  .path = part(CURLUPART_PATH),
                  .query = part(CURLUPART_QUERY)};
}

}  // namespace vn::rest
