#include "commands/geo/geo_rules.h"

#include "core/strings.h"
#include "rest/url_parts.h"

namespace vn::commands {

namespace {

constexpr std::string_view kSourceConnector = "MirrorSourceConnector";
constexpr std::string_view kCheckpointConnector = "MirrorCheckpointConnector";

}  // namespace

std::vector<ShownGeoReplicator> ShownGeoReplicators(
    const std::vector<api::GeoReplicatorDetail>& replicators, bool operator_based) {
  const std::string suffix = "." + std::string(kSourceConnector);
  std::vector<ShownGeoReplicator> shown;
  for (const api::GeoReplicatorDetail& replicator : replicators) {
    if (!operator_based) {
      // Points into `replicators`, so the caller must keep that vector alive and unchanged while
      // the result is used.
      shown.push_back({replicator.name, &replicator});
    } else if (replicator.name.ends_with(suffix)) {
      // With the 22-character suffix cut off, "a.MirrorSourceConnector" is shown as "a"; other
      // connectors are skipped.
      shown.push_back(
          {replicator.name.substr(0, replicator.name.size() - suffix.size()), &replicator});
    }
  }
  return shown;
}

bool IsValidRestApiUrl(std::string_view address) {
  // The host must be written where an address has it, right after "scheme://": the URL parser
  // would also read one out of "https:/host" or "https:///host".
  size_t colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view rest = address.substr(colon + 1);
  if (!rest.starts_with("//") || rest.size() == 2 || std::string_view("/?#").contains(rest[2])) {
    return false;
  }
  auto url = rest::ParseUrlParts(address);
  if (!url) return false;
  return (EqualFold(url->scheme, "http") || EqualFold(url->scheme, "https")) && !url->host.empty();
}

bool IsKnownInitialOffset(std::string_view from) {
  return from.empty() || EqualFold(from, "earliest") || EqualFold(from, "latest");
}

std::optional<std::string> RestartTarget(std::string_view name, std::string_view connector) {
  if (connector.empty()) connector = kSourceConnector;
  if (connector != kSourceConnector && connector != kCheckpointConnector) return std::nullopt;
  return std::string(name) + "." + std::string(connector);
}

}  // namespace vn::commands
