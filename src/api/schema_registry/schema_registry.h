#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/api_client.h"
#include "api/raw_answer.h"
#include "api/schema_registry/registry_records.h"
#include "core/result.h"

namespace vn::api::schemas {

/// Artifacts asked for in one listing request.
inline constexpr int kListingLimit = 500;

// Paths of the registry, under the client's registry base URL as stored (nothing added or
// removed); names and version ids are one percent-encoded path segment each.
std::string getArtifactsEndpoint(const APIClient& api);
std::string getArtifactVersionsEndpoint(const APIClient& api, std::string_view name);
std::string getArtifactVersionTestEndpoint(const APIClient& api, std::string_view name);
std::string getArtifactVersionEndpoint(const APIClient& api, std::string_view name,
                                       std::string_view version_id);
std::string getArtifactVersionStateEndpoint(const APIClient& api, std::string_view name,
                                            std::string_view version_id);
std::string getArtifactVersionMetadataEndpoint(const APIClient& api, std::string_view name,
                                               std::string_view version_id);
std::string getArtifactsExportEndpoint(const APIClient& api);
std::string getArtifactsV3ExportEndpoint(const APIClient& api);
std::string getArtifactsImportEndpoint(const APIClient& api);
std::string getArtifactsV3ImportEndpoint(const APIClient& api);
std::string getSystemInfoEndpoint(const APIClient& api);

/// GET: without a name the first listing page ("?limit=500"), with a name and no version id the
/// schema's versions, with both the stored definition of that version. The answer's text is in
/// `body` (JSON answers, and text and binary ones).
Result<RawAnswer> List(const APIClient& api, std::string_view name, std::string_view version_id);
/// GET of the artifact listing from `offset` on ("?limit=500", then "&offset=N" past the first).
Result<RawAnswer> ListArtifactsFrom(const APIClient& api, long long offset);
/// POST of a new schema: its definition byte for byte with the artifact id, type and version
/// label headers.
Result<RawAnswer> Create(const APIClient& api, const NewSchema& schema);
/// With `test` off, POST of a new version (type and version label headers); with `test` on, PUT
/// of the definition to the schema's test path (the registry checks it, nothing is stored, and
/// the answer is empty).
Result<RawAnswer> NewVersion(const APIClient& api, const NewSchema& schema, bool test);
/// DELETE of a schema with all its versions.
Status Delete(const APIClient& api, std::string_view name);
/// Changes one version: the metadata (label `meta_name`, description `comment`) when `comment` is
/// not empty, then the state when `state` is not empty; a failed metadata request sends no state.
Status Modify(const APIClient& api, std::string_view name, std::string_view version_id,
              std::string_view state, std::string_view meta_name, std::string_view comment);
/// PUT of `record` as JSON to `url`.
Status CallModifyEndpoint(const APIClient& api, const std::string& url,
                          const nlohmann::ordered_json& record);
/// GET of the registry's export archive (the version 3 path when the system information reports
/// version 3 or later, else the legacy one), its body handed to `sink` as it arrives. A failure
/// of `sink` ends the download and is returned as `sink` gave it.
Status Export(const APIClient& api, rest::BodySink sink);
/// POST of an archive to the registry's import path (chosen as for Export), read from `archive`
/// as it is sent.
Status Import(const APIClient& api, rest::BodySource archive);
/// GET of the registry's system information; an answer of 400 or above fails with
/// "failed to fetch system info: <status>".
Result<SystemInfo> fetchSystemInfo(const APIClient& api);
/// Whether the major number of `version` ("3.0.5", "v3.1", "2.6.1.Final") is at least `major`.
/// An empty text is not; a major number that does not parse is not, with a warning logged.
bool isVersionAtLeast(std::string_view version, long long major);

}  // namespace vn::api::schemas
