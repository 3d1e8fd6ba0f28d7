/*
 * Changes the state or the comment of one version of a schema, or of all its versions. The checks
 * run from cheap to costly: name, conflicting switches, confirmation, then whether there is
 * anything to change. Only after that are the versions listed and modified one by one.
 */
#include <optional>
#include <string>

#include "api/rest_error.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/common/name_arg.h"
#include "commands/common/trace_setup.h"
#include "commands/schemas/schema_shared.h"
#include "commands/schemas/schemas_commands.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

namespace {

// Refuses the first pair of switches given together, in the order they are tested.
Status RefuseConflicts(CommandEnv& env) {
  // With all three switches given, the first pair matches and the message names deprecate and
  // enable.
  static constexpr std::pair<std::string_view, std::string_view> kPairs[] = {
      {"deprecate", "enable"}, {"enable", "disable"}, {"deprecate", "disable"}};
  for (const auto& [first, second] : kPairs) {
    if (env.cli.IsSet(first) && env.cli.IsSet(second)) {
      return Fail(T("SCHEMA_MODIFY_ARGS_CONFLICT",
                    {{"Param1", std::string(first)}, {"Param2", std::string(second)}}));
    }
  }
  return {};
}

// The state asked for: the switch given wins in the order enable, deprecate, disable.
std::string TargetState(const CommandEnv& env) {
  // RefuseConflicts has run before this in SchemaModifyCmd, so at most one switch is set there. An
  // empty result means that no state change was asked for.
  if (env.cli.IsSet("enable")) return "ENABLED";
  if (env.cli.IsSet("deprecate")) return "DEPRECATED";
  if (env.cli.IsSet("disable")) return "DISABLED";
  return {};
}

}  // namespace

Status SchemaModifyCmd(CommandEnv& env) {
  Result<config::Config> config = LoadRegistryConfig(env);
  if (!config) return Fail(config.error());
  StartTrace(env, "schema-modify", "schema-modify", config->Trace,
             {{"name", config->Name},
              {"version", config->Version},
              {"enable", BoolText(config->Enable)},
              {"force", BoolText(config->Force)},
              {"deprecate", BoolText(config->Deprecate)},
              {"comment", config->Comment},
              {"trace", config->Trace}});
  if (Status named = TakeSoleArgument(env.cli, env.cli.IsSet("name"), config->Name,
                                      "SCHEMA_MISSING_ARG_NAME", "schema name");
      !named) {
    return named;
  }
  if (Status named = NameAndVersionGiven(env, *config); !named) return named;
  const std::string& name = config->Name;
  if (Status single = RefuseConflicts(env); !single) return single;

  // Decides three things below: the wording of the question, which versions are walked and which
  // "not found" text is used.
  bool one_version = env.cli.IsSet("version");
  // Disabling is the only change that asks first; enabling, deprecating and commenting go ahead at
  // once.
  if (env.cli.IsSet("disable") && !config->Force) {
    std::string question = one_version ? T("SCHEMA_MODIFY_DISABLE_VERSION_CONFIRM",
                                           {{"Version", config->Version}, {"Name", name}})
                                       : T("SCHEMA_MODIFY_DISABLE_ALL_CONFIRM", {{"Name", name}});
    Result<bool> confirmed = env.ui.Confirm("%s", {question});
    // A failed prompt is treated like a refusal: nothing is changed and the command returns
    // success.
    if (!confirmed || !*confirmed) {
      env.ui.Warn("%s", {T("SCHEMA_MODIFY_CANCELED")});
      return {};
    }
  }

  vnlog::Infof("Schema name to modify : %s", {name});
  std::string state = TargetState(env);
  std::optional<std::string> comment;
  // Keeps "no comment flag" apart from an empty comment: with the flag given, even an empty text
  // passes the check below.
  if (env.cli.IsSet("comment")) comment = config->Comment;
  if (state.empty() && !comment) return Fail(T("SCHEMA_NO_FLAGS", {{"Command", "schema-modify"}}));

  // The empty version argument asks for the list of versions, which is needed even for a single
  // one, to learn its present state and its name.
  Result<api::schemas::VersionsList> versions =
      DecodeAnswer(api::schemas::List(env.api(), name, ""), api::schemas::DecodeVersionsList);
  if (!versions) {
    if (api::IsRestError(versions.error(), 404)) {
      return Fail(T("SCHEMA_NOT_FOUND", {{"Name", name}}));
    }
    return ApiFailure(versions.error());
  }

  // The first failure ends the walk, and what was changed stays.
  bool found = false;
  for (const api::schemas::ArtifactVersion& version : versions->Versions) {
    if (one_version && version.Version != config->Version) continue;
    found = true;
    // The state is sent only where it differs: for a target of ENABLED, a DISABLED version gets
    // "ENABLED" and an already ENABLED one gets "". With only a comment given, state is empty and
    // so is what is sent.
    std::string_view send_state = version.State != state ? std::string_view(state) : "";
    Status modified = api::schemas::Modify(env.api(), name, version.Version, send_state,
                                           version.Name, comment.value_or(""));
    if (modified) continue;
    vnlog::Errorf("Error %s", {modified.error().message});
    // A 404 here means that the version or schema was listed a moment ago but is no longer found;
    // other failures keep the API's own text.
    if (!api::IsRestError(modified.error(), 404)) return ApiFailure(modified.error());
    if (one_version) {
      return Fail(T("SCHEMA_VERSION_NOT_FOUND", {{"Version", config->Version}, {"Name", name}}));
    }
    return Fail(T("SCHEMA_NOT_FOUND", {{"Name", name}}));
  }
  // The schema exists, but no listed version has the id asked for, so no modify call was made.
  if (one_version && !found) {
    return Fail(T("SCHEMA_VERSION_NOT_FOUND", {{"Version", config->Version}, {"Name", name}}));
  }
  env.ui.Print("Schema %s modified", {name});
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands
