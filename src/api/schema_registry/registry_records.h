#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vn::api::schemas {

/// An artifact in a listing, a version in a version listing, or the metadata of a created
/// version. Every member is text; unknown members are ignored, null reads as absent.
struct ArtifactVersion {
  std::string ID;           // "id", omitted when empty: the schema name
  std::string Name;         // "name": the version label
  std::string State;        // "state": ENABLED, DISABLED or DEPRECATED
  std::string Description;  // "description", omitted when empty: the deprecation comment
  std::string Type;         // "type"
  std::string CreatedOn;    // "createdOn"
  std::string ModifiedOn;   // "modifiedOn", omitted when empty
  std::string Version;      // "version", omitted when empty: the id the registry assigned

  bool operator==(const ArtifactVersion&) const = default;
};

/// The artifact listing of the registry.
struct ArtifactsList {
  std::vector<ArtifactVersion> Artifacts;  // "artifacts"
  long long Count = 0;                     // "count"
};

/// The versions of one artifact, in the registry's order.
struct VersionsList {
  long long Count = 0;                    // "count"
  std::vector<ArtifactVersion> Versions;  // "versions"
};

/// Request body of a version's metadata change.
struct ArtifactVersionMeta {
  std::string Name;         // "name"
  std::string Description;  // "description", omitted when empty
};

/// Request body of a version's state change.
struct ArtifactVersionState {
  std::string State;  // "state"
};

/// The registry's system information.
struct SystemInfo {
  std::string Name;         // "name"
  std::string Description;  // "description"
  std::string Version;      // "version"
  std::string BuiltOn;      // "builtOn"
};

/// A schema file to register: the version label, the file's text and the schema name.
struct NewSchema {
  std::string Version;
  std::string Definition;
  std::string Name;
};

/// What a schema definition is read as to learn its name: one JSON object whose "name",
/// "namespace" and "type" are text and whose "fields" is an array, where present.
struct AvroSchemaDefinition {
  std::string Name;
  std::string Namespace;
  std::string Type;
  nlohmann::json Fields = nlohmann::json::array();
};

void to_json(nlohmann::ordered_json& json, const ArtifactVersionMeta& meta);
void from_json(const nlohmann::json& json, SystemInfo& info);
void to_json(nlohmann::ordered_json& json, const ArtifactVersionState& state);

/// Decoders of the registry's answers (the whole text is one JSON value; null reads as empty).
/// A value of the wrong kind fails with the JSON library's text.
Result<ArtifactsList> DecodeArtifactsList(std::string_view text);
Result<VersionsList> DecodeVersionsList(std::string_view text);
Result<ArtifactVersion> DecodeArtifactVersion(std::string_view text);
Result<SystemInfo> DecodeSystemInfo(std::string_view text);
/// A schema definition: anything but one JSON object of the shape above fails.
Result<AvroSchemaDefinition> DecodeAvroSchemaDefinition(std::string_view text);

}  // namespace vn::api::schemas
