#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "rest/url_parts.h"
#include "ui/table.h"

namespace vn::commands::init {

/// The `uri` of the first entry of `status.endpoints` with this `name` and `type`, or empty.
/// Entries or members of another shape count as absent.
std::string FindEndpointUri(const nlohmann::json& status, std::string_view name,
                            std::string_view type);

/// The bootstrap addresses of an instance: for each Kafka listener of the resource's `spec`, in
/// that order, that is not internal, the `bootstrapServers` of the status listener of that name.
std::vector<std::string> GetBootstrapEndpointsFromVNStatus(const nlohmann::json& instance);

/// Adds the bootstrap rows: a "none found" row, one row, or a labelled first row and unlabelled
/// rows for the others.
void AddBootstrapRows(ui::Table& table, const std::vector<std::string>& addresses);

/// Whether a given admin address names the found one: same scheme and host name (exact text)
/// and the same port, a missing port counting as 80 for http and 443 for https.
bool DoEndpointsMatch(const rest::UrlParts& given, const rest::UrlParts& found);

}  // namespace vn::commands::init
