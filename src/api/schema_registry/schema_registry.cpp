/*
 * Builds the schema registry's URLs, sends its requests and logs each call, mostly with an
 * equivalent curl line. Every URL grows from the client's registry address, and the artifact paths
 * extend one another, so a change to a base path reaches all that follow it. Most calls log first
 * and then go through the common request handler, either for the answer or for the outcome alone.
 * Export and import first ask the registry for its version, because that decides which admin path
 * is used. Nothing is kept between calls; the client passed in supplies the address and performs
 * the requests.
 */
#include "api/schema_registry/schema_registry.h"

#include <charconv>
#include <vector>

#include "api/curl_line.h"
#include "api/rest_error.h"
#include "core/json_writer.h"
#include "i18n/printf.h"
#include "log/vnlog.h"
#include "rest/client.h"
#include "rest/request.h"
#include "rest/transport.h"
#include "rest/url_query.h"
#include "rest/url_text.h"

namespace vn::api::schemas {

namespace {

constexpr std::string_view kArtifactType = "AVRO";

using Headers = std::vector<std::pair<std::string_view, std::string_view>>;

// The headers the curl lines show: JSON answers asked for, and the credential's placeholder.
const std::pair<std::string_view, std::string_view> kAcceptJson{"Accept", "application/json"};
const std::pair<std::string_view, std::string_view> kAuthorization{"Authorization",
                                                                   kAuthorizationPlaceholder};

// The finished line is passed as an argument, not as the format, so percent signs from escaped
// URLs or schema text are not read as verbs.
void LogCurl(std::string_view method, const Headers& headers, std::string_view url,
             std::optional<std::string_view> body = std::nullopt) {
  vnlog::Infof("%s", {CurlLine(method, headers, url, body)});
}

// Escapes the name as one path segment, so callers pass it raw; a name escaped beforehand would be
// escaped twice.
std::string Artifact(const APIClient& api, std::string_view name) {
  return getArtifactsEndpoint(api) + "/" + rest::PathEscape(name);
}

// The major number as a signed decimal integer, or the parse error's text.
Result<long long> ParseMajor(std::string_view text) {
  std::string_view digits = text;
  // One sign is taken off by hand because from_chars accepts a minus but not a plus.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  long long value = 0;
  const char* begin = digits.data();
  const char* end = begin + digits.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // After the sign is stripped, from_chars would still accept a second minus: "+-5" would read as
  // -5. Requiring a digit in front refuses it, and refuses empty text too.
  bool digits_only = !digits.empty() && digits.front() >= '0' && digits.front() <= '9';
  // A range error passes this test to get its own message below. from_chars still moves ptr past
  // all the digits then, so twenty nines reach the range message while twenty nines and an "x" are
  // invalid syntax.
  if (!digits_only || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return Fail("strconv.Atoi: parsing " + Sprintf("%q", {std::string(text)}) + ": invalid syntax");
  }
  if (ec == std::errc::result_out_of_range) {
    return Fail("strconv.Atoi: parsing " + Sprintf("%q", {std::string(text)}) +
                ": value out of range");
  }
  // The text is not empty here, since a digit was found. The value holds the magnitude alone, so
  // negating it cannot overflow; the price is that the lowest long long is refused as out of
  // range.
  return text.front() == '-' ? -value : value;
}

}  // namespace

std::string getArtifactsEndpoint(const APIClient& api) {
  return api.GetSchemaRegEndpoint() + "/groups/default/artifacts";
}
std::string getArtifactVersionsEndpoint(const APIClient& api, std::string_view name) {
  return Artifact(api, name) + "/versions";
}
std::string getArtifactVersionTestEndpoint(const APIClient& api, std::string_view name) {
  return Artifact(api, name) + "/test";
}
// Both the name and the version id are escaped; the state and metadata paths only append to this
// one.
std::string getArtifactVersionEndpoint(const APIClient& api, std::string_view name,
                                       std::string_view version_id) {
  return getArtifactVersionsEndpoint(api, name) + "/" + rest::PathEscape(version_id);
}
std::string getArtifactVersionStateEndpoint(const APIClient& api, std::string_view name,
                                            std::string_view version_id) {
  return getArtifactVersionEndpoint(api, name, version_id) + "/state";
}
std::string getArtifactVersionMetadataEndpoint(const APIClient& api, std::string_view name,
                                               std::string_view version_id) {
  return getArtifactVersionEndpoint(api, name, version_id) + "/meta";
}
std::string getArtifactsExportEndpoint(const APIClient& api) {
  return api.GetSchemaRegEndpoint() + "/admin/export";
}
std::string getArtifactsV3ExportEndpoint(const APIClient& api) {
  return api.GetSchemaRegEndpoint() + "/apis/registry/v3/admin/export";
}
std::string getArtifactsImportEndpoint(const APIClient& api) {
  return api.GetSchemaRegEndpoint() + "/admin/import";
}
std::string getArtifactsV3ImportEndpoint(const APIClient& api) {
  return api.GetSchemaRegEndpoint() + "/apis/registry/v3/admin/import";
}
std::string getSystemInfoEndpoint(const APIClient& api) {
  return api.GetSchemaRegEndpoint() + "/system/info";
}

namespace {

Result<RawAnswer> Get(const APIClient& api, const std::string& url) {
  vnlog::Infof("Schemas API endpoint : %s", {rest::RedactedUrl(url)});
  LogCurl("GET", {kAcceptJson, kAuthorization}, url);
  return DoRequest(api, rest::GetRequest(url));
}

}  // namespace

// The arguments narrow the request from left to right: no name lists artifacts and ignores any
// version id, a name alone lists its versions, and both fetch one version. Without a name this is
// a single page from the start, not the whole registry.
Result<RawAnswer> List(const APIClient& api, std::string_view name, std::string_view version_id) {
  if (name.empty()) return ListArtifactsFrom(api, 0);
  if (version_id.empty()) return Get(api, getArtifactVersionsEndpoint(api, name));
  return Get(api, getArtifactVersionEndpoint(api, name, version_id));
}

// An offset of zero or less is left out of the query, so the first page asks for the limit alone;
// an offset of 500 adds "&offset=500".
Result<RawAnswer> ListArtifactsFrom(const APIClient& api, long long offset) {
  std::string url = getArtifactsEndpoint(api) + "?limit=" + std::to_string(kListingLimit);
  if (offset > 0) url += "&offset=" + std::to_string(offset);
  return Get(api, url);
}

// The body is the definition text exactly as given; the schema name, version label and type travel
// in headers. The headers are listed twice, for the log line and for the request, and must be
// changed together.
Result<RawAnswer> Create(const APIClient& api, const NewSchema& schema) {
  std::string url = getArtifactsEndpoint(api);
  vnlog::Infof("Schemas API endpoint : %s", {rest::RedactedUrl(url)});
  LogCurl("POST",
          {kAcceptJson,
           kAuthorization,
           {"X-Registry-ArtifactId", schema.Name},
           {"X-Registry-Name", schema.Version},
           {"X-Registry-ArtifactType", kArtifactType}},
          url, schema.Definition);
  rest::Request request = rest::PostRequest(url);
  request.Set("X-Registry-ArtifactId", schema.Name)
      .Set("X-Registry-ArtifactType", std::string(kArtifactType))
      .Set("X-Registry-Name", schema.Version)
      .Body(schema.Definition);
  return DoRequest(api, request);
}

// With test set, the definition goes by PUT to the artifact's test path, where the version label
// is not sent. Otherwise it is posted as a further version of the artifact named in the URL, so no
// artifact id header is needed.
Result<RawAnswer> NewVersion(const APIClient& api, const NewSchema& schema, bool test) {
  if (test) {
    std::string url = getArtifactVersionTestEndpoint(api, schema.Name);
    vnlog::Infof("Schema API endpoint : %s", {rest::RedactedUrl(url)});
    LogCurl("PUT", {kAcceptJson, kAuthorization}, url, schema.Definition);
    if (Status checked = DoRequestNoAnswer(api, rest::PutRequest(url).Body(schema.Definition));
        !checked) {
      return Fail(checked.error());
    }
    // Success has no text to show: the body is empty and json stays false, so callers must not
    // decode it.
    return RawAnswer{};
  }
  std::string url = getArtifactVersionsEndpoint(api, schema.Name);
  vnlog::Infof("Schema API endpoint : %s", {rest::RedactedUrl(url)});
  LogCurl("POST",
          {kAcceptJson,
           kAuthorization,
           {"X-Registry-Name", schema.Version},
           {"X-Registry-ArtifactType", kArtifactType}},
          url, schema.Definition);
  rest::Request request = rest::PostRequest(url);
  request.Set("X-Registry-ArtifactType", std::string(kArtifactType))
      .Set("X-Registry-Name", schema.Version)
      .Body(schema.Definition);
  return DoRequest(api, request);
}

// Addresses the artifact itself, with no version in the path.
Status Delete(const APIClient& api, std::string_view name) {
  vnlog::Infof("Schema name to delete : %s", {std::string(name)});
  std::string url = Artifact(api, name);
  vnlog::Infof("Schemas API endpoint : %s", {rest::RedactedUrl(url)});
  LogCurl("DELETE", {kAuthorization}, url);
  return DoRequestNoAnswer(api, rest::DeleteRequest(url));
}

// Sends up to two requests, metadata first. If that one fails the state is not sent, but a failing
// state change leaves the new metadata in place. The name goes out only along with a comment, and
// with comment and state both empty nothing is sent and the call succeeds.
Status Modify(const APIClient& api, std::string_view name, std::string_view version_id,
              std::string_view state, std::string_view meta_name, std::string_view comment) {
  if (!comment.empty()) {
    ArtifactVersionMeta meta{std::string(meta_name), std::string(comment)};
    if (Status changed = CallModifyEndpoint(
            api, getArtifactVersionMetadataEndpoint(api, name, version_id), meta);
        !changed) {
      return changed;
    }
  }
  if (state.empty()) return {};
  return CallModifyEndpoint(api, getArtifactVersionStateEndpoint(api, name, version_id),
                            ArtifactVersionState{std::string(state)});
}

// Callers pass their record types directly; the to_json overloads turn them into the ordered JSON
// taken here.
Status CallModifyEndpoint(const APIClient& api, const std::string& url,
                          const nlohmann::ordered_json& record) {
  Result<std::string> body = WriteJson(record);
  if (!body) {
    vnlog::Errorf("Error : %s", {body.error().message});
    return Fail(body.error());
  }
  vnlog::Infof("Schemas API endpoint : %s", {rest::RedactedUrl(url)});
  // Must come before the request is built, which moves the body away.
  LogCurl("PUT", {{"Content-Type", "application/json"}, kAuthorization}, url, *body);
  return DoRequestNoAnswer(api, rest::PutRequest(url).Body(std::move(*body)));
}

namespace {

// The export or import path for the registry's version; `operation` is "export" or "import".
std::string AdminEndpoint(const APIClient& api, const std::string& operation) {
  // Failing to learn the version is no failure of the operation: it is logged and the legacy path
  // is used.
  bool v3 = false;
  if (Result<SystemInfo> info = fetchSystemInfo(api); !info) {
    // The operation word becomes part of the format string, so it must hold no percent sign.
    vnlog::Warningf("Failed to fetch system info: %v. Using legacy " + operation + " endpoint.",
                    {info.error().message});
  } else if (isVersionAtLeast(info->Version, 3)) {
    v3 = true;
    vnlog::Infof("Using v3 " + operation + " endpoint for Apicurio version %s", {info->Version});
  } else {
    vnlog::Infof("Using legacy " + operation + " endpoint for Apicurio version %s",
                 {info->Version});
  }
  std::string url;
  // Any word other than "export" selects the import path.
  if (operation == "export") {
    url = v3 ? getArtifactsV3ExportEndpoint(api) : getArtifactsExportEndpoint(api);
  } else {
    url = v3 ? getArtifactsV3ImportEndpoint(api) : getArtifactsImportEndpoint(api);
  }
  vnlog::Infof("Schemas " + operation + " API endpoint : %s", {url});
  return url;
}

}  // namespace

Status Export(const APIClient& api, rest::BodySink sink) {
  std::string url = AdminEndpoint(api, "export");
  LogCurl("GET", {{"Accept", "application/zip"}, kAuthorization}, url);
  // The transport reports a refused piece as a failed request: the sink's own failure is kept.
  std::optional<Error> refused;
  // Holds references to locals of this function, so it must not be called after the function
  // returns.
  rest::BodySink kept = [&sink, &refused](std::string_view piece) -> Status {
    Status taken = sink(piece);
    if (!taken) refused = taken.error();
    return taken;
  };
  Result<RawAnswer> answer =
      DoRequest(api, rest::GetRequest(url).Set("Accept", "application/zip").BodyTo(kept));
  // Checked before the answer, which has failed as well by then but with the transport's less
  // exact error.
  if (refused) return Fail(std::move(*refused));
  if (!answer) return Fail(answer.error());
  return {};
}

// The logged line shows a placeholder for the file, since only a byte source is known here. The
// source is moved into the request and cannot be used by this function again.
Status Import(const APIClient& api, rest::BodySource archive) {
  std::string url = AdminEndpoint(api, "import");
  vnlog::Infof("%s", {CurlLine("GET", {{"Content-Type", "application/zip"}, kAuthorization}, url) +
                      " -X POST -T '<zip file name>'"});
  return DoRequestNoAnswer(
      api,
      rest::PostRequest(url).Set("Content-Type", "application/zip").BodyFrom(std::move(archive)));
}

// Goes to the client directly instead of the common handler, so that the answer is decoded
// straight into the record and the status has to be checked here.
Result<SystemInfo> fetchSystemInfo(const APIClient& api) {
  SystemInfo info;
  ErrorResponseBody error_body;
  rest::Outcome outcome =
      api.GetClient().Do(rest::GetRequest(getSystemInfoEndpoint(api)), rest::Target::Into(info),
                         rest::Target::Into(error_body));
  // Tested first: the status is consulted only when the request itself reported no error.
  if (outcome.error) return Fail(*outcome.error);
  int code = outcome.status_code();
  if (code >= 400) {
    // Gives text such as "404 Not Found", or the number alone for a code without a known reason.
    std::string status = std::to_string(code);
    if (std::string reason = rest::StatusText(code); !reason.empty()) status += " " + reason;
    return Fail("failed to fetch system info: " + status);
  }
  return info;
}

// Compares the major number only: "v3.0.1" is cut to "3" and meets 3, while "2.6" does not. Text
// without a dot is taken whole, so "3-beta" fails to parse. Empty or unparsable versions count as
// too old, which leads export and import to the legacy path.
bool isVersionAtLeast(std::string_view version, long long major) {
  if (version.empty()) return false;
  if (version.front() == 'v') version.remove_prefix(1);
  std::string_view first = version.substr(0, version.find('.'));
  Result<long long> parsed = ParseMajor(first);
  if (!parsed) {
    vnlog::Warningf("Failed to parse major version from %s: %v",
                    {std::string(version), parsed.error().message});
    return false;
  }
  return *parsed >= major;
}

}  // namespace vn::api::schemas
