#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/call_result.h"
#include "api/schema_registry/registry_records.h"
#include "commands/common/command_env.h"
#include "config/config.h"
#include "core/result.h"

namespace vn::commands {

/// A registry state as it is shown: the catalog text of "SCHEMAS_STATE_" and the state.
std::string StateText(std::string_view state);

/// The schema file of schema-add and schema-verify, loaded from the command line.
struct LoadedSchema {
  /// The Config, or none when it could not be read.
  std::optional<config::Config> config;
  /// The schema, or none when loading failed (the failure has been printed).
  std::optional<api::schemas::NewSchema> schema;
};

/// Reads the Config, sets up the log context and tracing for `command`, asks the interactive
/// questions when --interactive was given, completes the file (one positional argument) and the
/// version ("1.0.0"), reads the file and settles the schema name (the flag, else the file's
/// "name"). Every failure is printed.
LoadedSchema newSchemaFromConfig(CommandEnv& env, std::string_view command);

/// A schema file ready for the registry: newSchemaFromConfig, then the registry precondition,
/// then the existence check (schema-add and schema-verify). None when any step failed (printed).
struct SchemaForRegistry {
  config::Config config;
  api::schemas::NewSchema schema;
  bool exists = false;
};
std::optional<SchemaForRegistry> LoadSchemaForRegistry(CommandEnv& env, std::string_view command);

/// Decodes the JSON answer of a successful `result` with `decode` (an answer that is not JSON
/// decodes to an empty record); a decoding failure becomes the result's error.
template <typename T>
T DecodeAnswer(api::CallResult& result, Result<T> (*decode)(std::string_view)) {
  if (result.Err || result.JSON.empty()) return T{};
  Result<T> decoded = decode(result.JSON);
  if (!decoded) {
    result.Err = decoded.error();
    return T{};
  }
  return std::move(*decoded);
}

/// The text of a registry answer as received: JSON text, or the body of a text answer.
inline const std::string& AnswerText(const api::CallResult& result) {
  return result.JSON.empty() ? result.Bytes : result.JSON;
}

/// Whether the registry knows the schema: a 404 from its version listing means no; any other
/// failure is printed (API_REQUEST_FAILURE) and returned.
Result<bool> schemaExistsInRegistry(const api::schemas::NewSchema& schema, ui::UI& ui,
                                    const api::APIClient& api);

/// The details report of a schema's versions (registry order, the last one the latest).
void showInfo(ui::UI& ui, const std::vector<api::schemas::ArtifactVersion>& versions,
              std::string_view name);

/// The Config of a registry command, read (CONFIG_PROBLEM) and checked by the registry
/// precondition; none when either failed (the failure has been printed).
std::optional<config::Config> LoadRegistryConfig(CommandEnv& env);

/// The schema name of schema-remove: the flag, else exactly one positional argument, and not
/// empty; otherwise SCHEMA_MISSING_ARG_NAME is printed and false returned.
bool RequireSchemaName(CommandEnv& env, config::Config& config);
/// Refuses (and says so) an empty schema name, or an empty version id given with --version:
/// either would leave its segment out of the path and name the collection around it.
bool NameAndVersionGiven(CommandEnv& env, const config::Config& config);

/// `path` made absolute against the working directory and cleaned ("a/../b/" -> "<cwd>/b").
Result<std::string> AbsolutePath(std::string_view path);

}  // namespace vn::commands
