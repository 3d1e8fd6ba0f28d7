#include "commands/geo/autocomplete_geo.h"

#include "api/geo_clusters_api.h"
#include "commands/autocomplete.h"
#include "commands/topics/autocomplete_topics.h"

namespace vn::commands {

void AutocompleteGeoClusterNames(const api::APIClient& api, std::ostream& out,
                                 std::string_view /*prefix*/) {
  auto clusters = api::GeoClusters(api, false);
  if (!clusters) return;
  for (const std::string& id : clusters->value) out << id << ' ';
  out.flush();
}

void CompleteDestination(CommandEnv& env, const AutocompleteRequest& request, bool topics_second) {
  const cli::Command* command = env.cli.command();
  if (command == nullptr) return;
  const auto& flags = command->flags;
  if (!flags.empty() && FlagMatches(request.flag, flags[0])) {
    AutocompleteGeoClusterNames(env.api(), env.ui.Writer(), request.word);
  } else if (topics_second && flags.size() > 1 && FlagMatches(request.flag, flags[1])) {
    AutocompleteTopicNames(env.api(), env.ui.Writer(), request.word);
  }
}

}  // namespace vn::commands
