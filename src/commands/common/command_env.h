#pragma once

#include <string>

#include "api/api_client.h"
#include "cli/context.h"
#include "config/config.h"
#include "config/plugin_context.h"
#include "core/result.h"
#include "rest/request.h"
#include "ui/ui.h"

namespace vn::kube {
class Client;
}

namespace vn::commands {

/// What every command receives: the parsed command line, the terminal, the host context and
/// the host name, and the clients its row in the command table asks the dispatcher to prepare.
struct CommandEnv {
  cli::Context& cli;
  ui::UI& ui;
  config::PluginContext& context;
  std::string cli_name;
  /// The admin API client; set for the rows that need it.
  api::APIClient* api_client = nullptr;
  /// The Kubernetes client of a row that needs it, or null when none could be made.
  kube::Client* kube = nullptr;
  /// This invocation's configuration when the dispatcher has read it (rows that need the admin
  /// API client); CommandConfig reads it otherwise.
  const config::Config* config = nullptr;

  /// The admin API client of a row that needs it.
  api::APIClient& api() const { return *api_client; }
};

/// Runs one command once what its row needs is prepared. A command prints what it shows and
/// returns its failure; ReportFailure, called once by the dispatcher, prints it.
using CommandFunction = Status (*)(CommandEnv&);

/// The status code of a failure whose text INCORRECT_USAGE is followed by the command's help.
inline constexpr int kUsageFailure = -1;
/// The status code of a failure that has been printed already (by a login that reports its own
/// failures, or in place by a command that prints more after it), or of a failed write to
/// standard output: ReportFailure prints nothing more.
inline constexpr int kReportedFailure = -2;

/// Prints a command's failure through Failed ("FAILED" and the text): nothing for success or a
/// failure already printed; the command's help after INCORRECT_USAGE.
void ReportFailure(CommandEnv& env, const Status& status);

/// API_REQUEST_FAILURE with the error's text.
std::unexpected<Error> ApiFailure(const Error& error);

/// INCORRECT_USAGE; ReportFailure shows the running command's help after it.
std::unexpected<Error> IncorrectUsage();

/// A refusal whose text `message` is followed by the running command's help, as IncorrectUsage.
std::unexpected<Error> IncorrectUsage(std::string message);

/// A failure already printed.
std::unexpected<Error> ReportedFailure();

/// A write to standard output that failed (the reader went away, the disk is full): nothing more
/// is printed, since it could not arrive; the exit status tells.
std::unexpected<Error> OutputFailure();

/// This invocation's Config (flags over stored values): a copy of the one the dispatcher read,
/// else read now. A failure carries CONFIG_PROBLEM.
Result<config::Config> CommandConfig(CommandEnv& env);

/// Prints the answer text of a JSON-mode call as it came (no "OK" follows).
void PrintJson(ui::UI& ui, const std::string& json);

/// A body sink that writes a JSON-mode answer to the output as it arrives, as curl would (a long
/// one is never held); it fails once the reader is gone, which ends the download. PrintJson of
/// an empty text then ends the answer with its line break.
rest::BodySink JsonAsReceived(ui::UI& ui);

}  // namespace vn::commands
