/*
 * Shows the registry's schemas as a list, or one schema as a version report or a stored
 * definition. SchemasCmd fills its table through a callback while the listing runs, or takes the
 * finished JSON instead. SchemaCmd makes a single List call, whose version argument decides which
 * kind of answer comes back and how it is decoded. In both, output starts only once the whole
 * answer has been read successfully.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "api/rest_error.h"
#include "api/schema_registry/artifact_listing.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/common/name_arg.h"
#include "commands/common/trace_setup.h"
#include "commands/schemas/schema_date.h"
#include "commands/schemas/schema_shared.h"
#include "commands/schemas/schemas_commands.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

namespace {

using api::schemas::ArtifactVersion;

}  // namespace

Status SchemasCmd(CommandEnv& env) {
  Result<config::Config> config = LoadRegistryConfig(env);
  if (!config) return Fail(config.error());
  // The help does not follow here.
  if (env.cli.NArg() > 0) return Fail(T("INCORRECT_USAGE"));
  StartTrace(env, "schemas", "schemas", config->Trace,
             {{"json", BoolText(config->Json)}, {"trace", config->Trace}});
  vnlog::Infof("JSON output requested : %t", {config->Json});

  // The table is filled page by page as the pages arrive; the artifacts are not kept.
  ui::Table table = env.ui.Table({T("SCHEMAS_NAME_HEADER"), T("SCHEMAS_STATE_HEADER"),
                                  T("SCHEMAS_LATEST_HEADER"), T("SCHEMAS_LATEST_DATE_HEADER")});
  std::size_t rows = 0;
  // Looks up the catalog text once per distinct state and reuses it for later rows, across pages
  // as well.
  std::map<std::string, std::string, std::less<>> state_texts;
  // Captures by reference, so the copy stored in the std::function below still fills this table,
  // counter and cache.
  auto add_page = [&](std::vector<ArtifactVersion>&& artifacts) {
    for (const ArtifactVersion& artifact : artifacts) {
      auto state = state_texts.find(artifact.State);
      if (state == state_texts.end()) {
        state = state_texts.emplace(artifact.State, StateText(artifact.State)).first;
      }
      table.Add({artifact.ID, state->second, artifact.Name, formatDate(artifact.ModifiedOn)});
      ++rows;
    }
  };
  // With --json the callback is an empty std::function and no row is built; the result is then
  // taken from listing->json.
  Result<api::schemas::ArtifactListing> listing = api::schemas::ListAllArtifacts(
      env.api(), config->Json,
      config->Json ? std::function<void(std::vector<ArtifactVersion> &&)>() : add_page);
  // A failure on a later page also ends here, and the rows gathered so far are dropped with the
  // table.
  if (!listing) {
    vnlog::Error({listing.error().message});
    if (!api::IsRestError(listing.error(), 404)) return ApiFailure(listing.error());
    // The line that says what the 404 means follows the failure.
    ReportFailure(env, ApiFailure(listing.error()));
    env.ui.Print(T("SCHEMAS_NONE_AVAILABLE"));
    return ReportedFailure();
  }
  // Has to come before the row check: in JSON mode rows stays 0, which would otherwise print "none
  // available".
  if (config->Json) {
    PrintJson(env.ui, listing->json);
    return {};
  }
  if (rows == 0) {
    env.ui.Print(T("SCHEMAS_NONE_AVAILABLE"));
  } else {
    table.Print();
  }
  env.ui.Ok();
  return {};
}

Status SchemaCmd(CommandEnv& env) {
  Result<config::Config> config = LoadRegistryConfig(env);
  if (!config) return Fail(config.error());
  StartTrace(env, "schema", "schema", config->Trace,
             {{"name", config->Name},
              {"version", config->Version},
              {"json", BoolText(config->Json)},
              {"trace", config->Trace}});
  vnlog::Infof("JSON output requested : %t", {config->Json});
  // With --name given, positional arguments are not looked at; without it the first one is the
  // name and further ones are ignored.
  if (!env.cli.IsSet("name")) {
    if (env.cli.NArg() == 0) return Fail(T("SCHEMA_MISSING_ARG_NAME"));
    config->Name = env.cli.Arg(0);
    vnlog::Infof("Single argument is treated as the schema name - using %s", {config->Name});
  }
  if (Status named = NameAndVersionGiven(env, *config); !named) return named;
  // The version flag switches the request from the list of versions to the definition of that one
  // version.
  bool definition = env.cli.IsSet("version");
  Result<api::RawAnswer> answer =
      api::schemas::List(env.api(), config->Name, definition ? config->Version : "");
  // Starts out as success and is set only when the call or the decoding fails, so both branches
  // share the handling below.
  Status read;
  api::schemas::VersionsList versions;
  if (definition) {
    // A stored definition that is a bare type name or a union is no record: it fails here.
    auto decoded = DecodeAnswer(answer, api::schemas::DecodeAvroSchemaDefinition);
    // The decoded definition is dropped: decoding only checks the answer, whose body is printed
    // further down.
    if (!decoded) read = Fail(decoded.error());
  } else if (auto decoded = DecodeAnswer(answer, api::schemas::DecodeVersionsList)) {
    versions = std::move(*decoded);
  } else {
    read = Fail(decoded.error());
  }
  if (!read) {
    vnlog::Error({read.error().message});
    // A schema the registry does not know is no failure: there is nothing to show.
    if (api::IsRestError(read.error(), 404)) {
      env.ui.Print(T("SCHEMAS_NONE_AVAILABLE"));
      return {};
    }
    return ApiFailure(read.error());
  }
  // A definition is printed as JSON even without --json. The body is valid here, since a failed
  // call has already returned above.
  if (config->Json || definition) {
    PrintJson(env.ui, answer->body);
    return {};
  }
  // A listing without versions is handled inside showInfo, which prints its own message in place
  // of a table.
  showInfo(env.ui, versions.Versions, config->Name);
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
