#include "commands/groups/group_reset_options.h"

#include "core/strings.h"
#include "core/time.h"
#include "i18n/i18n.h"
#include "i18n/printf.h"

namespace vn::commands {

bool IsRfc3339DateTime(std::string_view text) { return ParseDateTime(text).has_value(); }

Result<GroupResetOptions> CheckGroupResetFlags(const GroupResetFlags& flags) {
  if (flags.group.empty()) return Fail(T("GROUP_ARG_GROUP_REQUIRED"));
  // Equal sides mean that both or neither were given: no topic without all_topics is true == true,
  // a topic with it false == false.
  if (flags.topic.empty() == !flags.all_topics) return Fail(T("GROUP_RESET_ARG_TOPICS_WARNING"));
  GroupResetOptions options{.group = flags.group,
                            .topic = flags.all_topics ? "" : flags.topic,
                            .mode = ToLower(flags.mode),
                            .value = flags.value};
  if (options.mode.empty()) return Fail(T("GROUP_RESET_ARG_MODE_REQUIRED"));
  if (options.mode != "earliest" && options.mode != "latest" && options.mode != "datetime") {
    return Fail(Sprintf(T("GROUP_RESET_ARG_UNKNOWN_MODE"), {flags.mode}));
  }
  if (options.mode == "datetime") {
    if (flags.value.empty()) {
      return Fail(Sprintf(T("GROUP_RESET_ARG_VALUE_REQUIRED"), {flags.mode}));
    }
    if (!IsRfc3339DateTime(flags.value)) {
      return Fail(T("GROUP_RESET_ARG_INVALID_DATETIME_VALUE"));
    }
  }
  // Dry-run is tested first and so wins over execute; with neither, the decision keeps its default
  // kAsk.
  if (flags.dry_run) {
    options.decision = ResetDecision::kPreview;
  } else if (flags.execute) {
    options.decision = ResetDecision::kExecute;
  }
  return options;
}

}  // namespace vn::commands
