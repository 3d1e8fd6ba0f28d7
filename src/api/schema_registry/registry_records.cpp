#include "api/schema_registry/registry_records.h"

#include "api/models/json_members.h"
#include "rest/request.h"

namespace vn::api::schemas {

namespace {

using Json = nlohmann::json;

void ReadVersion(const Json& json, ArtifactVersion& version) {
  ReadMember(json, "id", version.ID);
  ReadMember(json, "name", version.Name);
  ReadMember(json, "state", version.State);
  ReadMember(json, "description", version.Description);
  ReadMember(json, "type", version.Type);
  ReadMember(json, "createdOn", version.CreatedOn);
  ReadMember(json, "modifiedOn", version.ModifiedOn);
  ReadMember(json, "version", version.Version);
}

void ReadVersions(const Json& json, std::string_view key, std::vector<ArtifactVersion>& out) {
  if (!json.is_object()) return;
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return;
  if (!it->is_array()) (void)it->get<Json::array_t>();  // throws the library's type error
  const Json::array_t& items = it->get_ref<const Json::array_t&>();
  out.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) ReadVersion(items[i], out[i]);
}

// Parses `text` as one JSON value and reads it with `read`; the library's exceptions become the
// failure's text.
template <typename T, typename Read>
Result<T> Decode(std::string_view text, Read&& read) {
  try {
    Json json = Json::parse(text);
    T value;
    read(json, value);
    return value;
  } catch (const Json::exception& e) {
    return Fail(rest::JsonExceptionText(e.what()));
  }
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const ArtifactVersionMeta& meta) {
  json = {{"name", meta.Name}};
  WriteUnlessEmpty(json, "description", meta.Description);
}

void to_json(nlohmann::ordered_json& json, const ArtifactVersionState& state) {
  json = {{"state", state.State}};
}

Result<ArtifactsList> DecodeArtifactsList(std::string_view text) {
  return Decode<ArtifactsList>(text, [](const Json& json, ArtifactsList& list) {
    ReadMember(json, "count", list.Count);
    ReadVersions(json, "artifacts", list.Artifacts);
  });
}

Result<VersionsList> DecodeVersionsList(std::string_view text) {
  return Decode<VersionsList>(text, [](const Json& json, VersionsList& list) {
    ReadMember(json, "count", list.Count);
    ReadVersions(json, "versions", list.Versions);
  });
}

Result<ArtifactVersion> DecodeArtifactVersion(std::string_view text) {
  return Decode<ArtifactVersion>(text, ReadVersion);
}

void from_json(const Json& json, SystemInfo& info) {
  ReadMember(json, "name", info.Name);
  ReadMember(json, "description", info.Description);
  ReadMember(json, "version", info.Version);
  ReadMember(json, "builtOn", info.BuiltOn);
}

Result<SystemInfo> DecodeSystemInfo(std::string_view text) {
  return Decode<SystemInfo>(text,
                            [](const Json& json, SystemInfo& info) { from_json(json, info); });
}

Result<AvroSchemaDefinition> DecodeAvroSchemaDefinition(std::string_view text) {
  return Decode<AvroSchemaDefinition>(text, [](const Json& json, AvroSchemaDefinition& schema) {
    // A bare type name ("string") or a union ([...]) is no record: the library's type error.
    if (!json.is_object()) (void)json.get<Json::object_t>();
    ReadMember(json, "name", schema.Name);
    ReadMember(json, "namespace", schema.Namespace);
    ReadMember(json, "type", schema.Type);
    ReadMember(json, "fields", schema.Fields);
    if (!schema.Fields.is_array()) (void)schema.Fields.get<Json::array_t>();
  });
}

}  // namespace vn::api::schemas
