/*
 * Holds the steps that the schema commands share: loading a schema file, checking the registry
 * configuration, settling the name, testing for existence and printing the version report. For add
 * and verify, LoadSchemaForRegistry chains them, with flags and prompts first, then the file, then
 * the registry. Later steps rely on earlier ones having filled in the Config, so the order
 * matters. The other commands start from LoadRegistryConfig and check their name separately.
 */
#include "commands/schemas/schema_shared.h"

#include <filesystem>

#include "api/rest_error.h"
#include "api/schema_registry/registry_endpoint.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/common/name_arg.h"
#include "commands/common/trace_setup.h"
#include "commands/schemas/schema_date.h"
#include "core/files.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

namespace {

using api::schemas::ArtifactVersion;
using api::schemas::NewSchema;

constexpr std::string_view kDeprecated = "DEPRECATED";
constexpr std::string_view kDefaultVersion = "1.0.0";

// The three questions of schema-add --interactive, each answer replacing the flag's value. When
// the input fails, its failure is printed, the rest are skipped and loading goes on with what
// was gathered.
void interactivePromptsForAdd(CommandEnv& env, config::Config& config) {
  // Ties a question's catalog id to the Config field that its answer overwrites, so the pointers
  // are valid only while config lives.
  struct Question {
    std::string_view id;
    std::string* into;
  };
  for (const Question& question :
       {Question{"SCHEMA_ARG_NAME", &config.Name}, Question{"SCHEMA_ARG_VERSION", &config.Version},
        Question{"SCHEMA_ARG_FILE", &config.File}}) {
    std::string answer;
    // The answer goes into a local first, so a failed prompt leaves the flag's value in place.
    Status asked = env.ui.Prompt(T(question.id), {.Required = true}).Resolve(&answer);
    if (!asked) {
      vnlog::Errorf("Error %s", {asked.error().message});
      ReportFailure(env, Fail(T("USER_INPUT_ERROR", {{"Error", asked.error().message}})));
      return;
    }
    *question.into = std::move(answer);
  }
}

// The file from its flag or the one positional argument, and the version label's default.
Status validateCreateConfig(CommandEnv& env, config::Config& config) {
  // A non-empty File counts as given, whether it came from the flag or from an interactive answer;
  // only otherwise is the positional argument used.
  if (Status named = TakeSoleArgument(env.cli, !config.File.empty(), config.File,
                                      "SCHEMA_MISSING_ARG_FILE", "file name");
      !named) {
    return named;
  }
  // Comes after the prompts, so the default fills in only what neither flag nor answer supplied.
  if (config.Version.empty()) {
    config.Version = kDefaultVersion;
    vnlog::Infof("No schema version specified so using default of %s", {config.Version});
  }
  return {};
}

Result<std::string> getFileContents(config::Config& config) {
  Result<std::string> path = AbsolutePath(config.File);
  if (!path) return Fail(path.error());
  // The absolute path replaces the one given, so the Config handed back to the caller carries it
  // too.
  config.File = std::move(*path);
  vnlog::Infof("Absolute path to schema %s", {config.File});
  Result<std::string> text = ReadFile(config.File);
  if (text) vnlog::Infof("File contents : %s", {*text});
  return text;
}

// Gives a file that cannot be read and one whose definition cannot be decoded the same message,
// with the cause inside it.
std::unexpected<Error> BadFile(const Error& error) {
  vnlog::Errorf("Error %s", {error.message});
  return Fail(T("SCHEMA_BAD_ARG_FILE", {{"Error", error.message}}));
}

}  // namespace

// The key is built from the state, so "ENABLED" looks up "SCHEMAS_STATE_ENABLED"; a new state
// needs its own catalog entry.
std::string StateText(std::string_view state) { return T("SCHEMAS_STATE_" + std::string(state)); }

// Tracing starts before the prompts, so the traced values are those of the command line and not
// the answers.
Result<LoadedSchema> newSchemaFromConfig(CommandEnv& env, std::string_view command) {
  Result<config::Config> read = CommandConfig(env);
  if (!read) return Fail(read.error());
  config::Config& config = *read;
  StartTrace(env, command, command, config.Trace,
             {{"name", config.Name},
              {"file", config.File},
              {"version", config.Version},
              {"trace", config.Trace},
              {"interactive", BoolText(config.Interactive)}});
  if (config.Interactive) interactivePromptsForAdd(env, config);
  if (Status valid = validateCreateConfig(env, config); !valid) return Fail(valid.error());

  Result<std::string> text = getFileContents(config);
  if (!text) return BadFile(text.error());
  // The definition is read only for its name; it is sent exactly as the file holds it.
  Result<api::schemas::AvroSchemaDefinition> definition =
      api::schemas::DecodeAvroSchemaDefinition(*text);
  if (!definition) return BadFile(definition.error());
  // The name from the flag or the prompt wins over the one in the file; the command fails only if
  // both are empty.
  if (config.Name.empty()) config.Name = definition->Name;
  if (config.Name.empty()) return Fail(T("SCHEMA_MISSING_ARG_NAME"));
  // Version and name are copied, because config itself is moved into the result on the next line.
  // The text can be moved, as decoding is finished.
  api::schemas::NewSchema schema{config.Version, std::move(*text), config.Name};
  return LoadedSchema{std::move(config), std::move(schema)};
}

Result<SchemaForRegistry> LoadSchemaForRegistry(CommandEnv& env, std::string_view command) {
  Result<LoadedSchema> loaded = newSchemaFromConfig(env, command);
  if (!loaded) return Fail(loaded.error());
  // Runs before the existence check, which is the first call to the registry, so a configuration
  // that fails it sends no request.
  if (Status registry =
          api::schemas::ConfigContainsSchemaRegEndpoint(loaded->config, env.context.PluginConfig());
      !registry) {
    return Fail(registry.error());
  }
  Result<bool> exists = schemaExistsInRegistry(loaded->schema, env.api());
  if (!exists) return Fail(exists.error());
  return SchemaForRegistry{std::move(loaded->config), std::move(loaded->schema), *exists};
}

Result<bool> schemaExistsInRegistry(const NewSchema& schema, const api::APIClient& api) {
  // Any successful listing counts as "exists", even one that decodes to an empty list; the
  // versions themselves are not looked at.
  Result<api::schemas::VersionsList> versions =
      DecodeAnswer(api::schemas::List(api, schema.Name, ""), api::schemas::DecodeVersionsList);
  if (versions) {
    vnlog::Infof("Schema %s found in registry", {schema.Name});
    return true;
  }
  if (api::IsRestError(versions.error(), 404)) {
    vnlog::Errorf("Error %s", {versions.error().message});
    return false;
  }
  return ApiFailure(versions.error());
}

void showInfo(ui::UI& ui, const std::vector<ArtifactVersion>& versions, std::string_view name) {
  // This early return also protects the back() call below, which needs at least one element.
  if (versions.empty()) {
    ui.Print(T("SCHEMA_VERSIONS_NONE_AVAILABLE"));
    return;
  }
  const ArtifactVersion& latest = versions.back();
  ui.Print("");
  std::string colored = ui::EntityNameColor(name);
  // The report line has a comment only when the latest version is both deprecated and described; a
  // deprecated version without a description gets the plain state line.
  if (latest.State == kDeprecated && !latest.Description.empty()) {
    ui.Print(T("SCHEMAS_INFO_REPORT_STATUS_DEPRECATION_COMMENT",
               {{"Name", colored}, {"Comment", latest.Description}}));
  } else {
    ui.Print(
        T("SCHEMAS_INFO_REPORT_STATUS", {{"Name", colored}, {"State", StateText(latest.State)}}));
  }
  ui.Print("");
  ui::Table table = ui.Table({T("SCHEMAS_VERSION_HEADER"), T("SCHEMAS_VERSION_ID_HEADER"),
                              T("SCHEMAS_NAME_HEADER"), T("SCHEMAS_STATE_HEADER"),
                              T("SCHEMAS_LATEST_DATE_HEADER"), T("SCHEMAS_COMMENT_HEADER")});
  // Rows keep the order received, so the version summed up above the table is its last row.
  for (const ArtifactVersion& version : versions) {
    // The comment is the deprecation's: on a version in another state it is not shown.
    std::string_view comment =
        version.State == kDeprecated ? std::string_view(version.Description) : std::string_view();
    table.Add({version.Name, version.Version, name, StateText(version.State),
               formatDate(version.CreatedOn), comment});
  }
  table.Print();
}

Result<config::Config> LoadRegistryConfig(CommandEnv& env) {
  Result<config::Config> config = CommandConfig(env);
  if (!config) return config;
  if (Status registry =
          api::schemas::ConfigContainsSchemaRegEndpoint(*config, env.context.PluginConfig());
      !registry) {
    return Fail(registry.error());
  }
  return config;
}

Status RequireSchemaName(CommandEnv& env, config::Config& config) {
  // An explicit --name counts as given even when its value is empty, so the emptiness is caught by
  // NameAndVersionGiven afterwards.
  if (Status named =
          TakeSoleArgument(env.cli, env.cli.IsSet("name"), config.Name, "SCHEMA_MISSING_ARG_NAME");
      !named) {
    return named;
  }
  return NameAndVersionGiven(env, config);
}

Status NameAndVersionGiven(CommandEnv& env, const config::Config& config) {
  // "schema-remove ''" once sent DELETE .../artifacts/, which removes every schema.
  if (config.Name.empty()) return Fail(T("SCHEMA_MISSING_ARG_NAME"));
  // An empty version is refused only when the flag was given; without it, empty is the normal
  // value and stands for the whole schema.
  if (env.cli.IsSet("version") && config.Version.empty()) {
    return Fail(T("SCHEMA_MISSING_ARG_VERSION"));
  }
  return {};
}

// Works on the text alone once the working directory is known: symbolic links are not resolved and
// the file need not exist. An empty path counts as relative and yields the working directory.
Result<std::string> AbsolutePath(std::string_view path) {
  std::filesystem::path absolute(path);
  if (absolute.is_relative()) {
    std::error_code error;
    // The error_code form reports a working directory that cannot be read as a failure instead of
    // throwing.
    std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) return Fail("getwd: " + error.message());
    absolute = cwd / absolute;
  }
  // Normalizing keeps a trailing slash, as in "/work/b/", which the loop then strips; the size
  // check keeps the root "/" from becoming empty.
  std::string clean = absolute.lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

}  // namespace vn::commands
