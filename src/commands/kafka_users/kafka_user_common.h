#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "api/models/kafka_user.h"
#include "commands/common/command_env.h"
#include "commands/common/trace_setup.h"
#include "config/config.h"

namespace vn::commands {

/// The start every Kafka user command shares: this invocation's Config (CONFIG_PROBLEM on
/// failure), the SCRAM guard naming `command`, then the log context name and the trace set-up
/// echoing the flags `traced` gives for the Config. A failure is the command's.
Result<config::Config> StartKafkaUserCommand(
    CommandEnv& env, std::string_view command, std::string_view log_context,
    const std::function<std::vector<TracedFlag>(const config::Config&)>& traced);

/// The user name of `kafka-user` and `kafka-user-delete`: `--name`, else the only positional
/// argument; otherwise (or when empty) the failure KAFKAUSER_MISSING_ARG_NAME.
Result<std::string> RequireKafkaUserName(CommandEnv& env);

/// Whether a failed call was answered with `code` by the server.
inline bool AnsweredWith(const Error& error, int code) { return error.status_code == code; }

/// Prints one user: its summary table, an empty line, then its ACL table (or NO_ACLS).
void ShowSingleUser(ui::UI& ui, const api::Kafkauser& user);

/// The line printed when the server says the user `name` does not exist.
void PrintUserNotFound(ui::UI& ui, const std::string& name);

}  // namespace vn::commands
