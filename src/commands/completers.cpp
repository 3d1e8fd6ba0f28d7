#include "commands/completers.h"

#include "commands/geo/autocomplete_geo.h"
#include "commands/topics/autocomplete_topics.h"

namespace vn::commands {

void Complete(Completer completer, CommandEnv& env, const AutocompleteRequest& request) {
  // No default: a completer added without its case here does not compile (-Wswitch).
  switch (completer) {
    case Completer::kNone:
      return;
    case Completer::kTopicName:
      CompleteTopicName(env, request);
      return;
    case Completer::kDestination:
      CompleteDestination(env, request, /*topics_second=*/false);
      return;
    case Completer::kDestinationThenTopic:
      CompleteDestination(env, request, /*topics_second=*/true);
      return;
  }
}

}  // namespace vn::commands
