#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "vn-sim/api_error.h"
#include "vn-sim/zip_archive.h"

namespace vn::sim {

struct SimRequest;
struct SimAnswer;

/// One version of a schema as the registry keeps it.
struct StoredSchemaVersion {
  std::string id;  // "1", "2", ...: assigned by the registry
  std::string label;
  std::string state = "ENABLED";
  std::string description;
  std::string content;
  std::string created_on;
  long long global_id = 0;
};

/// One schema (an artifact of the group "default") with its versions in order.
struct StoredSchema {
  std::string id;
  /// "AVRO" or "JSON" (a JSON Schema): which rules its definitions follow.
  std::string type = "AVRO";
  std::string created_on;
  std::string modified_on;
  std::vector<StoredSchemaVersion> versions;
};

/// The schema registry the simulator serves under /registry (set `schema-reg-url` to
/// <address>/registry): the artifacts of the group "default" with their versions, states and
/// metadata, the compatibility test, the system information, and the export and import of every
/// schema as one zip archive. Thread-safe.
class SchemaRegistry {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  explicit SchemaRegistry(Clock clock = std::chrono::system_clock::now);

  /// Adds a schema version as if posted (seeding and tests); a new schema's type follows from
  /// its definition.
  void Add(const std::string& id, const std::string& label, const std::string& content);

  /// Answers a request whose path segments after "registry" are `segments`.
  SimAnswer Handle(const SimRequest& request, const std::vector<std::string>& segments);
  /// Answers an import whose archive is in the file open at `fd` (taken over and closed).
  SimAnswer ImportFile(int fd);
  /// Whether the path segments after "registry" are those of an import.
  static bool IsImport(const std::vector<std::string>& segments);

 private:
  /// `type` matters only when `create`: "AVRO", "JSON", or empty to tell from the content.
  ApiResult<Json> AddVersion(const std::string& id, const std::string& label,
                             const std::string& content, bool create, const std::string& type = "");
  std::string Now() const;
  SimAnswer Export();
  SimAnswer Import(const std::string& body);
  SimAnswer Import(const ZipReader& archive);

  Clock clock_;
  std::mutex mu_;
  std::map<std::string, StoredSchema> schemas_;  // by id: the listing is in id order
  long long next_global_id_ = 1;
};

/// The few schemas every simulator starts with.
void SeedSchemas(SchemaRegistry& registry);

}  // namespace vn::sim
