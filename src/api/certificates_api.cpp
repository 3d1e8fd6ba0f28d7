/*
 * Fetches certificates from one of two endpoints, logging the address and an equivalent curl line
 * before the request is sent.
 */
#include "api/certificates_api.h"

#include "api/curl_line.h"
#include "log/vnlog.h"
#include "rest/request.h"
#include "rest/url_text.h"

namespace vn::api {

Result<RawAnswer> GetCertificates(const APIClient& api, bool operator_based,
                                  std::string_view accept) {
  std::string url = api.Url(operator_based ? "/admin/certificates" : "/files/ca-certificates");
  vnlog::Infof("Certificates API endpoint : %s", {rest::RedactedUrl(url)});
  // The same `accept` goes into the logged line and the request, while the Authorization value is
  // only the placeholder.
  vnlog::Info(
      {CurlLine("GET", {{"Accept", accept}, {"Authorization", kAuthorizationPlaceholder}}, url)});
  return DoRequest(api, rest::GetRequest(url).Set("Accept", std::string(accept)));
}

}  // namespace vn::api
