/*
 * Keeps schemas and their numbered versions in memory and answers the registry's HTTP calls on
 * them. Handle routes a request by its path segments and method; every new version, whether
 * posted, seeded or imported, goes through AddVersion, which validates it and gives it its
 * numbers. The schemas are shared between requests under mu_: Add, Handle, Export and the Import
 * that reads a ZipReader take the lock, while AddVersion relies on its caller holding it. Export
 * writes each version as a metadata and a content entry, and Import reads the same pairs back, so
 * the two must agree on entry names and JSON keys.
 */
#include "vn-sim/schema_registry.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <tuple>

#include "core/strings.h"
#include "vn-sim/body.h"
#include "vn-sim/router.h"
#include "vn-sim/schema_compat.h"
#include "vn-sim/zip_archive.h"

namespace vn::sim {

namespace {

using Args = std::vector<std::string>;

// The one group there is: Handle answers 404 for others, and exported entry names start with it.
constexpr char kGroup[] = "default";
constexpr long long kMaxLimit = 1000;

// Error answers go through here too, and their messages can quote a path or ID sent by the client.
// Invalid UTF-8 is therefore replaced, where dump() would throw by default.
SimAnswer JsonOk(int status, const Json& body) {
  return {status, body.dump(-1, ' ', false, Json::error_handler_t::replace), {}};
}

// The registry's error body: its message and the status again as "error_code".
SimAnswer RegistryError(int status, const std::string& message) {
  Json body = {{"message", message}, {"error_code", status}};
  return JsonOk(status, body);
}
SimAnswer RegistryError(const ApiError& error) {
  return RegistryError(error.status, error.message);
}

std::string NoSchema(const std::string& id) {
  return "No artifact with ID '" + id + "' in group 'default' was found.";
}

// The name is lowered because the request keeps its header names in lower case. An absent header
// and an empty one look the same to the caller.
std::string Header(const SimRequest& request, const std::string& name) {
  auto it = request.headers.find(ToLower(name));
  return it == request.headers.end() ? "" : it->second;
}

// An Avro definition is JSON: a record or enum object, a type name, or a union. A JSON Schema is
// a JSON object.
bool ValidDefinition(const std::string& type, const std::string& content) {
  // Only the outer shape is checked. For Avro, "string", ["null","string"] and an object with
  // "type" pass, while 42 or an object without "type" fails. Json::parse throws on malformed text,
  // which the catch turns into a plain false.
  try {
    Json parsed = Json::parse(content);
    if (type == "JSON") return parsed.is_object();
    return parsed.is_object() ? parsed.contains("type") : parsed.is_string() || parsed.is_array();
  } catch (const Json::exception&) {
    return false;
  }
}

std::string SyntaxViolation(const std::string& type) {
  return "Syntax violation for " + std::string(type == "JSON" ? "JSON Schema" : "Avro") +
         " artifact.";
}

// The fallback applies only when the parameter is absent. For a range of 1 to 1000, no `limit`
// gives the fallback, while 0, 1001 or text that is no number is refused with 400.
ApiResult<long long> NumberParam(const SimRequest& request, const std::string& name,
                                 long long fallback, long long low, long long high) {
  std::optional<std::string> text = request.Param(name);
  if (!text) return fallback;
  std::optional<long long> value = ParseInt(*text);
  if (!value || *value < low || *value > high) {
    return Refuse(400, "The parameter '" + name + "' must be a number from " + std::to_string(low) +
                           " to " + std::to_string(high) + ".");
  }
  return *value;
}

// Serves both as an answer and as the metadata entry of an export. Import reads "id", "version",
// "name", "state" and "description" from it, so renaming one of these keys here breaks the round
// trip.
Json VersionJson(const StoredSchema& schema, const StoredSchemaVersion& version) {
  Json json = {{"version", version.id}, {"name", version.label}};
  if (!version.description.empty()) json["description"] = version.description;
  json["createdOn"] = version.created_on;
  json["createdBy"] = "";
  json["type"] = schema.type;
  json["state"] = version.state;
  json["globalId"] = version.global_id;
  json["groupId"] = kGroup;
  json["id"] = schema.id;
  return json;
}

Json ArtifactJson(const StoredSchema& schema) {
  // The schema must have at least one version, as back() on an empty list is undefined. AddVersion
  // keeps this by appending a version right after it creates a schema.
  const StoredSchemaVersion& latest = schema.versions.back();
  return {{"id", schema.id},
          {"name", latest.label},
          {"createdOn", schema.created_on},
          {"createdBy", ""},
          {"type", schema.type},
          {"state", latest.state},
          {"modifiedOn", schema.modified_on},
          {"modifiedBy", ""},
          {"groupId", kGroup}};
}

// The pointer leads into schema.versions, so Handle can change the stored version in place; it
// must hold mu_ meanwhile. IDs are compared as text, so "01" does not find "1".
StoredSchemaVersion* FindVersion(StoredSchema& schema, const std::string& id) {
  for (StoredSchemaVersion& version : schema.versions) {
    if (version.id == id) return &version;
  }
  return nullptr;
}

}  // namespace

SchemaRegistry::SchemaRegistry(Clock clock) : clock_(std::move(clock)) {}

std::string SchemaRegistry::Now() const {
  std::time_t now = std::chrono::system_clock::to_time_t(clock_());
  std::tm utc{};
  // gmtime_r fills the local `utc`, unlike gmtime, whose shared buffer another thread could
  // overwrite. The fixed +0000 is right because the time is UTC. The text, such as
  // 2025-01-01T00:00:00+0000, takes 24 characters plus the terminator.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+0000", &utc);
  return text;
}

// The first call for an ID creates the schema and later ones append versions. The result is
// dropped, so a definition that AddVersion refuses is silently not added.
void SchemaRegistry::Add(const std::string& id, const std::string& label,
                         const std::string& content) {
  std::lock_guard lock(mu_);
  (void)AddVersion(id, label, content, !schemas_.contains(id));
}

// The caller must hold mu_. All refusals come before the first change, so a refused call leaves
// the registry and the global ID counter as they were.
ApiResult<Json> SchemaRegistry::AddVersion(const std::string& id, const std::string& label,
                                           const std::string& content, bool create,
                                           const std::string& type) {
  if (id.empty()) return Refuse(400, "The artifact ID is missing (header X-Registry-ArtifactId).");
  auto it = schemas_.find(id);
  // A new schema takes the given type or, without one, the type detected from its content; a
  // further version must fit the type already stored. An unknown ID is checked as "AVRO" only to
  // get past this step, and ends in the 404 below if its content is valid.
  std::string kind = create ? (type.empty() ? DetectArtifactType(content) : type)
                            : (it == schemas_.end() ? "AVRO" : it->second.type);
  if (!ValidDefinition(kind, content)) return Refuse(400, SyntaxViolation(kind));
  if (create && it != schemas_.end()) {
    return Refuse(409, "An artifact with ID '" + id + "' in group 'default' already exists.");
  }
  if (!create && it == schemas_.end()) return Refuse(404, NoSchema(id));
  std::string now = Now();
  if (create) it = schemas_.emplace(id, StoredSchema{id, kind, now, now, {}}).first;
  StoredSchema& schema = it->second;
  StoredSchemaVersion version;
  // Versions are numbered by position from "1" within their schema, whereas global IDs run on
  // across all schemas.
  version.id = std::to_string(schema.versions.size() + 1);
  version.label = label;
  version.content = content;
  version.created_on = now;
  version.global_id = next_global_id_++;
  schema.modified_on = now;
  schema.versions.push_back(std::move(version));
  // `version` has been moved from, so the answer is built from the stored copy.
  return VersionJson(schema, schema.versions.back());
}

namespace {
// The archive of every schema: the legacy path and the version 3 one.
bool IsArchivePath(const Args& segments) {
  // The last segment is not examined, so "admin/other" matches too. Handle checks that word and
  // lets unknown ones run on to its 404.
  bool v3 = segments.size() == 5 && segments[0] == "apis" && segments[1] == "registry" &&
            segments[2] == "v3" && segments[3] == "admin";
  return (segments.size() == 2 && segments[0] == "admin") || v3;
}
}  // namespace

bool SchemaRegistry::IsImport(const Args& segments) {
  // The path alone decides, whatever the method. The test on the left also ensures that back() has
  // a segment to return.
  return IsArchivePath(segments) && segments.back() == "import";
}

SimAnswer SchemaRegistry::Handle(const SimRequest& request, const Args& segments) {
  // HEAD is routed as GET. The conditional yields a temporary string, which the const reference
  // keeps alive to the end of the function.
  const std::string& method = request.method == "HEAD" ? std::string("GET") : request.method;
  if (segments == Args{"system", "info"}) {
    if (method != "GET") return RegistryError(405, "Method not allowed.");
    return JsonOk(200, {{"name", "Schema registry (vn-sim)"},
                        {"description", "The simulator's in-memory schema registry."},
                        {"version", "2.6.1.Final"},
                        {"builtOn", "2025-01-01T00:00:00Z"}});
  }
  // Has to come before the lock below, since Export and Import take mu_ themselves.
  if (IsArchivePath(segments)) {
    const std::string& operation = segments.back();
    if (operation == "export" && method == "GET") return Export();
    if (operation == "import" && method == "POST") return Import(request.body);
    if (operation == "export" || operation == "import") {
      return RegistryError(405, "Method not allowed.");
    }
  }
  if (segments.size() < 3 || segments[0] != "groups" || segments[2] != "artifacts") {
    return RegistryError(404, "Not found: " + request.path);
  }
  if (segments[1] != kGroup) return RegistryError(404, "No group '" + segments[1] + "' was found.");
  // Held until the function returns, because the iterators, references and version pointers below
  // lead into schemas_.
  std::lock_guard lock(mu_);

  if (segments.size() == 3) {
    if (method == "GET") {
      auto limit = NumberParam(request, "limit", 20, 1, kMaxLimit);
      if (!limit) return RegistryError(limit.error());
      auto offset = NumberParam(request, "offset", 0, 0, 1LL << 40);
      if (!offset) return RegistryError(offset.error());
      Json artifacts = Json::array();
      long long index = 0;
      for (const auto& [id, schema] : schemas_) {
        // With three schemas, offset=1 and limit=1, index 0 is skipped, the second schema is added
        // and the loop stops at the third. "count" still says 3, the total and not the page size.
        if (index++ < *offset) continue;
        if (static_cast<long long>(artifacts.size()) >= *limit) break;
        artifacts.push_back(ArtifactJson(schema));
      }
      return JsonOk(200, {{"artifacts", std::move(artifacts)},
                          {"count", static_cast<long long>(schemas_.size())}});
    }
    if (method == "POST") {
      std::string type = Header(request, "X-Registry-ArtifactType");
      if (!type.empty() && type != "AVRO" && type != "JSON") {
        return RegistryError(400,
                             "This registry keeps AVRO and JSON artifacts only, not " + type + ".");
      }
      // An empty `type` lets AddVersion detect it. An ID that is already taken gives 409, so
      // further versions must be posted to the schema's "versions" path.
      auto added = AddVersion(Header(request, "X-Registry-ArtifactId"),
                              Header(request, "X-Registry-Name"), request.body, true, type);
      if (!added) return RegistryError(added.error());
      return JsonOk(200, *added);
    }
    return RegistryError(405,
                         "Method " + request.method + " is not allowed on " + request.path + ".");
  }

  const std::string& id = segments[3];
  auto found = schemas_.find(id);
  if (found == schemas_.end()) return RegistryError(404, NoSchema(id));
  StoredSchema& schema = found->second;
  // What follows the artifact ID: for groups/default/artifacts/orders/versions/2/state this is
  // {"versions", "2", "state"}.
  Args rest(segments.begin() + 4, segments.end());

  if (rest.empty() && method == "DELETE") {
    // All versions go with the schema, and `schema` dangles from here on, hence the immediate
    // return. The same ID can be created again and starts at version "1".
    schemas_.erase(found);
    return {204, "", {}};
  }
  // The compatibility rule, against the latest version.
  if (rest == Args{"test"} && method == "PUT") {
    // A definition of the wrong shape gives 400, apart from the 409 for an incompatible one. For
    // JSON it also ensures that the comparison gets an object. Nothing is stored either way.
    if (!ValidDefinition(schema.type, request.body))
      return RegistryError(400, SyntaxViolation(schema.type));
    std::vector<std::string> problems =
        CompatibilityProblems(schema.type, schema.versions.back().content, request.body);
    if (!problems.empty()) {
      return RegistryError(409, "Incompatible artifact: " + id + " [" + Join(problems, "; ") +
                                    "], num of Incompatible diffs: {" +
                                    std::to_string(problems.size()) + "}");
    }
    return {204, "", {}};
  }
  if (rest == Args{"versions"}) {
    if (method == "GET") {
      Json versions = Json::array();
      for (const StoredSchemaVersion& version : schema.versions) {
        versions.push_back(VersionJson(schema, version));
      }
      return JsonOk(200, {{"count", static_cast<long long>(schema.versions.size())},
                          {"versions", std::move(versions)}});
    }
    if (method == "POST") {
      // The compatibility rule is not applied here; it runs only for a PUT on "test". With
      // `create` false, the content is checked against the schema's stored type.
      auto added = AddVersion(id, Header(request, "X-Registry-Name"), request.body, false);
      if (!added) return RegistryError(added.error());
      return JsonOk(200, *added);
    }
  }
  if (rest.size() >= 2 && rest[0] == "versions") {
    StoredSchemaVersion* version = FindVersion(schema, rest[1]);
    if (version == nullptr) {
      return RegistryError(404, "No version '" + rest[1] + "' found for artifact with ID '" + id +
                                    "' in group 'default'.");
    }
    // The definition goes out exactly as it was received, not parsed and written again.
    if (rest.size() == 2 && method == "GET") return {200, version->content, {}};
    if (rest.size() == 3 && rest[2] == "state" && method == "PUT") {
      auto body = ParseObjectBody(request.body);
      if (!body) return RegistryError(body.error());
      auto state = StringMember(*body, "state");
      if (!state) return RegistryError(state.error());
      // The outer result says whether the member could be read, the inner optional whether it was
      // present. Testing `*state` first keeps `**state` from reading an absent value.
      if (!*state || (**state != "ENABLED" && **state != "DISABLED" && **state != "DEPRECATED")) {
        return RegistryError(400, "The state must be ENABLED, DISABLED or DEPRECATED.");
      }
      version->state = **state;
      schema.modified_on = Now();
      return {204, "", {}};
    }
    if (rest.size() == 3 && rest[2] == "meta" && method == "PUT") {
      // Both members are read before anything is written, so a refused body changes nothing.
      auto body = ParseObjectBody(request.body);
      if (!body) return RegistryError(body.error());
      auto label = StringMember(*body, "name");
      if (!label) return RegistryError(label.error());
      auto description = StringMember(*body, "description");
      if (!description) return RegistryError(description.error());
      // The two members differ when absent: a missing "name" keeps the label, a missing
      // "description" clears the old text.
      if (*label) version->label = **label;
      version->description = description->value_or("");
      schema.modified_on = Now();
      return {204, "", {}};
    }
  }
  // Also reached by known paths with a method they do not handle, such as GET on the bare artifact
  // ID or DELETE on "versions".
  return RegistryError(404, "Not found: " + request.method + " " + request.path);
}

// Each version as two entries, "<group>/<id>/<version>.ArtifactVersion.json" (its metadata) and
// "<group>/<id>/<version>.Content.json" (its definition).
SimAnswer SchemaRegistry::Export() {
  std::vector<ZipEntry> entries;
  {
    // The block ends the lock before MakeZip runs. The entries are copies, so other requests need
    // not wait while the archive is built.
    std::lock_guard lock(mu_);
    for (const auto& [id, schema] : schemas_) {
      for (const StoredSchemaVersion& version : schema.versions) {
        std::string prefix = std::string(kGroup) + "/" + id + "/" + version.id;
        entries.emplace_back(prefix + ".ArtifactVersion.json", VersionJson(schema, version).dump());
        entries.emplace_back(prefix + ".Content.json", version.content);
      }
    }
  }
  Result<std::string> archive = MakeZip(entries);
  if (!archive) return RegistryError(500, archive.error().message);
  return {200, std::move(*archive), {}, "application/zip"};
}

// Adds the schemas of an exported archive that the registry does not hold yet, every version in
// order; schemas it already holds are left as they are.
SimAnswer SchemaRegistry::Import(const std::string& body) {
  Result<ZipReader> archive = ZipReader::FromBytes(body);
  if (!archive) return RegistryError(400, "The archive cannot be read: " + archive.error().message);
  return Import(*archive);
}

// No lock is needed yet: the Import called here takes it only after it has read the archive.
SimAnswer SchemaRegistry::ImportFile(int fd) {
  Result<ZipReader> archive = ZipReader::FromFd(fd);
  if (!archive) return RegistryError(400, "The archive cannot be read: " + archive.error().message);
  return Import(*archive);
}

// Only the schema entries are read, each up to a size a schema may have: an archive may be far
// larger than memory (other entries are never loaded).
SimAnswer SchemaRegistry::Import(const ZipReader& archive) {
  constexpr unsigned long long kMaxMetaBytes = 1 << 20;
  constexpr unsigned long long kMaxContentBytes = 16 << 20;
  std::map<std::string, size_t> index_of;
  // Maps each entry name to its position, so a content entry is found wherever it stands in the
  // archive. If a name occurs twice, the later position wins.
  for (size_t i = 0; i < archive.entries().size(); ++i) index_of[archive.entries()[i].first] = i;
  struct Imported {
    std::string id, version, label, state, description, content;
  };
  std::vector<Imported> versions;
  for (size_t i = 0; i < archive.entries().size(); ++i) {
    const std::string& name = archive.entries()[i].first;
    constexpr std::string_view kMeta = ".ArtifactVersion.json";
    if (!name.ends_with(kMeta)) continue;
    // "default/orders/2.ArtifactVersion.json" gives the prefix "default/orders/2" and so the
    // partner "default/orders/2.Content.json". The prefix serves only for this pairing; the
    // schema's ID comes from the metadata.
    std::string prefix = name.substr(0, name.size() - kMeta.size());
    auto content_index = index_of.find(prefix + ".Content.json");
    if (content_index == index_of.end())
      return RegistryError(400, "The archive entry " + name + " is incomplete.");
    // All entries are read before the lock is taken and before anything is added, so one that
    // cannot be read refuses the whole archive with the registry unchanged.
    auto text = archive.Read(i, kMaxMetaBytes);
    if (!text) return RegistryError(400, text.error().message);
    auto content = archive.Read(content_index->second, kMaxContentBytes);
    if (!content) return RegistryError(400, content.error().message);
    Json meta = Json::parse(*text, nullptr, false);
    if (!meta.is_object())
      return RegistryError(400, "The archive entry " + name + " is incomplete.");
    // Absent members get defaults. A missing "id" becomes empty, which AddVersion refuses later.
    versions.push_back({meta.value("id", ""), meta.value("version", ""), meta.value("name", ""),
                        meta.value("state", "ENABLED"), meta.value("description", ""),
                        std::move(*content)});
  }
  // Versions in the order the registry numbered them.
  std::stable_sort(versions.begin(), versions.end(), [](const Imported& a, const Imported& b) {
    // Compared as numbers, because as text "10" would sort before "2". A version that is no number
    // counts as 0, and the stable sort keeps such entries in archive order. They are named
    // variables because std::tie needs something to refer to.
    long long left = ParseInt(a.version).value_or(0), right = ParseInt(b.version).value_or(0);
    return std::tie(a.id, left) < std::tie(b.id, right);
  });
  std::lock_guard lock(mu_);
  // A snapshot of the IDs from before the import. Testing schemas_ directly in the loop would skip
  // version 2 of a schema whose version 1 had just been imported.
  std::set<std::string> existing;
  for (const auto& [id, schema] : schemas_) existing.insert(id);
  for (const Imported& version : versions) {
    if (existing.contains(version.id)) continue;
    // Versions are numbered afresh: an archive holding only 3 and 5 of a schema yields 1 and 2.
    // Global IDs and dates are new as well.
    auto added =
        AddVersion(version.id, version.label, version.content, !schemas_.contains(version.id));
    if (!added) return RegistryError(added.error());
    // Looked up only after AddVersion succeeded, so the schema exists and its last version is the
    // one just added. State and description are set here because AddVersion takes neither.
    StoredSchemaVersion& stored = schemas_[version.id].versions.back();
    stored.state = version.state;
    stored.description = version.description;
  }
  return {204, "", {}};
}

void SeedSchemas(SchemaRegistry& registry) {
  registry.Add("orders", "1.0.0",
               R"({"type":"record","name":"Order","namespace":"shop","fields":[)"
               R"({"name":"id","type":"string"},{"name":"amount","type":"double"}]})");
  // Becomes version "2" of "orders". Its extra field has a default, so CompatibilityProblems finds
  // nothing against version "1".
  registry.Add("orders", "1.1.0",
               R"({"type":"record","name":"Order","namespace":"shop","fields":[)"
               R"({"name":"id","type":"string"},{"name":"amount","type":"double"},)"
               R"({"name":"currency","type":"string","default":"EUR"}]})");
  // Detected as JSON by its "$schema" member; the other seeds have neither that nor "properties"
  // and become AVRO.
  registry.Add("customer", "1.0.0",
               R"({"$schema":"http://json-schema.org/draft-07/schema#","title":"Customer",)"
               R"("type":"object","properties":{"id":{"type":"string"},)"
               R"("email":{"type":"string"}},"required":["id"]})");
  registry.Add("payments", "1.0.0",
               R"({"type":"record","name":"Payment","namespace":"shop","fields":[)"
               R"({"name":"order","type":"string"},{"name":"paid","type":"boolean"}]})");
}

}  // namespace vn::sim
