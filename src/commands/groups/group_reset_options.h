#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace vn::commands {

/// Whether a reset is carried out, only previewed, or up to the user.
enum class ResetDecision { kExecute, kPreview, kAsk };

/// The `group-reset` options as given on the command line.
struct GroupResetFlags {
  std::string group;
  std::string topic;
  bool all_topics = false;
  std::string mode;
  std::string value;
  bool dry_run = false;
  bool execute = false;
};

/// Checked `group-reset` options: the mode lower-cased, the topic empty for all topics.
struct GroupResetOptions {
  std::string group;
  std::string topic;
  std::string mode;
  std::string value;
  ResetDecision decision = ResetDecision::kAsk;
};

/// Checks the options in order: a group id, exactly one of a topic and all topics, a mode that
/// is (case-insensitively) earliest, latest or datetime, and for datetime an RFC 3339 value.
/// Fails with the refusal's message (the caller adds the help). Execute without dry-run
/// executes, dry-run previews, neither asks.
Result<GroupResetOptions> CheckGroupResetFlags(const GroupResetFlags& flags);

/// Whether `text` is an RFC 3339 date-time: YYYY-MM-DD, "T", hh:mm:ss with an optional
/// fraction, then "Z" or a ±hh:mm offset, every field in its range.
bool IsRfc3339DateTime(std::string_view text);

}  // namespace vn::commands
