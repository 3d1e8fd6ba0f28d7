#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/raw_answer.h"
#include "api/schema_registry/registry_records.h"
#include "commands/common/command_env.h"
#include "config/config.h"
#include "core/result.h"

namespace vn::commands {

/// A registry state as it is shown: the catalog text of "SCHEMAS_STATE_" and the state.
std::string StateText(std::string_view state);

/// The schema file of schema-add and schema-verify, loaded from the command line.
struct LoadedSchema {
  config::Config config;
  api::schemas::NewSchema schema;
};

/// Reads the Config, sets up the log context and tracing for `command`, asks the interactive
/// questions when --interactive was given, completes the file (one positional argument) and the
/// version ("1.0.0"), reads the file and settles the schema name (the flag, else the file's
/// "name"). A failed question is printed and loading goes on; any other failure is returned.
Result<LoadedSchema> newSchemaFromConfig(CommandEnv& env, std::string_view command);

/// A schema file ready for the registry: newSchemaFromConfig, then the registry precondition,
/// then the existence check (schema-add and schema-verify).
struct SchemaForRegistry {
  config::Config config;
  api::schemas::NewSchema schema;
  bool exists = false;
};
Result<SchemaForRegistry> LoadSchemaForRegistry(CommandEnv& env, std::string_view command);

/// The record of a registry answer decoded with `decode` (an answer that is not JSON, or is
/// empty, decodes to an empty record); a failed call stays the failure.
template <typename T>
Result<T> DecodeAnswer(const Result<api::RawAnswer>& answer,
                       Result<T> (*decode)(std::string_view)) {
  if (!answer) return Fail(answer.error());
  if (!answer->json || answer->body.empty()) return T{};
  return decode(answer->body);
}

/// Whether the registry knows the schema: a 404 from its version listing means no; any other
/// failure is returned (API_REQUEST_FAILURE).
Result<bool> schemaExistsInRegistry(const api::schemas::NewSchema& schema,
                                    const api::APIClient& api);

/// The details report of a schema's versions (registry order, the last one the latest).
void showInfo(ui::UI& ui, const std::vector<api::schemas::ArtifactVersion>& versions,
              std::string_view name);

/// The Config of a registry command, read (CONFIG_PROBLEM) and checked by the registry
/// precondition.
Result<config::Config> LoadRegistryConfig(CommandEnv& env);

/// The schema name of schema-remove: the flag, else exactly one positional argument, and not
/// empty; otherwise the failure SCHEMA_MISSING_ARG_NAME.
Status RequireSchemaName(CommandEnv& env, config::Config& config);
/// Refuses an empty schema name, or an empty version id given with --version: either would leave
/// its segment out of the path and name the collection around it.
Status NameAndVersionGiven(CommandEnv& env, const config::Config& config);

/// `path` made absolute against the working directory and cleaned ("a/../b/" -> "<cwd>/b").
Result<std::string> AbsolutePath(std::string_view path);

}  // namespace vn::commands
