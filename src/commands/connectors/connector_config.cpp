/*
 * Runs the sink and source configuration commands through one shared path that differs only by
 * ConnectorKind. The flags become a request, the request and the output format are checked
 * locally, and only then is the API called. The answer is rendered as properties, JSON or YAML,
 * and YAML also needs a Kubernetes lookup for the resource's API version. The text ends up either
 * in the named file or on the screen. The helpers in the connectors namespace touch no server or
 * file, so they can be called on their own.
 */
#include "commands/connectors/connector_config.h"

#include "api/connectors_api.h"
#include "commands/common/output_file.h"
#include "commands/common/trace_setup.h"
#include "commands/connectors/connectors_commands.h"
#include "core/strings.h"
#include "i18n/i18n.h"
#include "kube/operator_group.h"
#include "kube/operator_resources.h"

namespace vn::commands {

namespace connectors {

// Fields that belong to the other kind stay at their defaults, so a sink request never carries
// Topic and a source request never carries Topics. MissingSettings relies on the same split.
api::VexaConnectorConfigRequest BuildRequest(const config::Config& config, ConnectorKind kind) {
  bool sink = kind == ConnectorKind::kSink;
  api::VexaConnectorConfigRequest request{
      .MaxTasks = config.MaxTasks,
      .VexaQM = config.VexaQM,
      .VexaConnectionMode = config.VexaConnectionMode,
      .VexaConnectionName = config.VexaConnectionName,
      .VexaChannel = config.VexaChannel,
      .VexaQueue = config.VexaQueue,
      .KeyConverter = config.KeyConverter,
      .ValueConverter = config.ValueConverter,
      .MessageBodyJMS = config.MessageBodyJMS,
      .SSLCipherSuite = config.SSLCipherSuite,
      .SSLPeerName = config.SSLPeerName,
  };
  if (sink) {
    request.Topics = config.Topics;
    request.VexaMessageBuilder = config.VexaMessageBuilder;
    request.TimeToLive = config.TimeToLive;
    request.Persistent = config.Persistent;
  } else {
    request.Topic = config.Topic;
    request.VexaRecordBuilder = config.VexaRecordBuilder;
    request.RecordKeyHeader = config.RecordKeyHeader;
  }
  return request;
}

// Text that does not parse gives an empty optional and counts as invalid, just like a number below
// 1: "3" passes, "0" and "abc" do not.
bool ValidMaxTasks(std::string_view max_tasks) {
  std::optional<long long> tasks = ParseInt(max_tasks);
  return tasks && *tasks >= 1;
}

// Collects every gap instead of stopping at the first, so the user can mend the command line in
// one go. The push order is the order of the report.
std::vector<std::string_view> MissingSettings(const api::VexaConnectorConfigRequest& request,
                                              ConnectorKind kind) {
  std::vector<std::string_view> missing;
  if (request.VexaQM.empty()) missing.push_back("CONNECTOR_VEXA_QUEUE_MANAGER_NOT_SPECIFIED");
  if (request.VexaConnectionName.empty()) {
    missing.push_back("CONNECTOR_VEXA_CONNECTION_NAME_NOT_SPECIFIED");
  }
  if (request.VexaChannel.empty()) missing.push_back("CONNECTOR_VEXA_CHANNEL_NOT_SPECIFIED");
  if (request.VexaQueue.empty()) missing.push_back("CONNECTOR_VEXA_QUEUE_SPECIFIED");
  if (kind == ConnectorKind::kSink && request.Topics.empty()) {
    missing.push_back("CONNECTOR_VEXA_TOPICS_NOT_SPECIFIED");
  }
  if (kind == ConnectorKind::kSource && request.Topic.empty()) {
    missing.push_back("CONNECTOR_TOPIC_NOT_SPECIFIED");
  }
  return missing;
}

// The format is compared in lower case, so "YAML" gives "yaml". "<default>" stands for a format
// that was not chosen: it becomes "json" with the JSON switch and "properties" without it. With
// the switch, an explicit "yaml" or "properties" is a contradiction and yields nothing.
std::optional<std::string> ChooseFormat(std::string_view format, bool json) {
  std::string lower = ToLower(format);
  if (json) {
    if (lower == "<default>" || lower == "json") return "json";
    return std::nullopt;
  }
  if (lower == "<default>") return "properties";
  if (lower == "properties" || lower == "json" || lower == "yaml") return lower;
  return std::nullopt;
}

// For the format yaml, "mq" becomes "mq.yaml", "mq.yaml" stays as it is, and "mq.json" yields
// nothing. The comparison is case-sensitive, so "mq.JSON" matches no known extension and becomes
// "mq.JSON.yaml".
std::optional<std::string> FileNameForFormat(std::string_view file, std::string_view format) {
  for (std::string_view other : {"properties", "json", "yaml"}) {
    if (other != format && file.ends_with("." + std::string(other))) return std::nullopt;
  }
  std::string name(file);
  std::string extension = "." + std::string(format);
  if (!name.ends_with(extension)) name += extension;
  return name;
}

}  // namespace connectors

namespace {

using connectors::ConnectorKind;

// already_exists is set and the overwrite question is left out, so an existing regular file
// without --force is an error and these commands never stop to ask.
constexpr OutputFileMessages kFileMessages = {
    .invalid_path = {"CONNECTOR_VEXA_INVALID_PATH", NameShown::kAsGiven},
    .failed_to_create_dir = "CONNECTOR_VEXA_FAILED_TO_CREATE_DIR",
    .permission_failure = {"CONNECTOR_VEXA_PERMISSION_FAILURE"},
    .existing_file_error = {"CONNECTOR_VEXA_EXISTING_FILE_ERROR"},
    .directory = {"CONNECTOR_VEXA_DIRECTORY_PASSED_AS_FILENAME"},
    .already_exists = {"CONNECTOR_VEXA_FILE_ALREADY_EXISTS"},
    .open_permission_failure = {"CONNECTOR_VEXA_PERMISSION_FAILURE", NameShown::kAsGiven},
    .file_failure = {"CONNECTOR_VEXA_FILE_FAILURE"},
};

// The flags echoed when tracing: all of both commands (none holds a secret).
const std::vector<std::string_view> kTraceFlags = {"max-tasks",
                                                   "topics",
                                                   "topic",
                                                   "vexa-queue-manager",
                                                   "vexa-connection-mode",
                                                   "vexa-connection-name-list",
                                                   "vexa-channel",
                                                   "vexa-queue",
                                                   "vexa-message-builder",
                                                   "vexa-record-builder",
                                                   "key-converter",
                                                   "value-converter",
                                                   "message-body-jms",
                                                   "record-key-header",
                                                   "time-to-live",
                                                   "persistent",
                                                   "ssl-cipher-suite",
                                                   "ssl-peer-name",
                                                   "json",
                                                   "format",
                                                   "file",
                                                   "force",
                                                   "trace"};

// "<group>/<version>" of the KafkaConnector resource, read from its definition.
Result<std::string> ConnectorApiVersion(CommandEnv& env) {
  // Only YAML output gets here, so the other two formats work without a Kubernetes client.
  if (env.kube == nullptr) {
    return Fail("no Kubernetes client is available to read the KafkaConnector resource definition");
  }
  auto version = kube::GetApiVersion(*env.kube, kube::kKafkaConnectorCrdName);
  if (!version) return Fail(version.error().ToError());
  return *version;
}

// The properties text takes the connection names from the request, because it shows them as typed
// and not as the answer returns them.
Result<std::string> Render(CommandEnv& env, const std::string& format,
                           const api::VexaConnectorConfigResponse& response,
                           const api::VexaConnectorConfigRequest& request) {
  if (format == "json") return connectors::JsonText(response);
  if (format == "properties") {
    return connectors::PropertiesText(response, request.VexaConnectionName);
  }
  // The task count is checked before the cluster is asked, so an unusable answer fails without a
  // Kubernetes call. The parsed number itself is not needed here.
  if (auto tasks = connectors::TasksMax(response); !tasks) return Fail(tasks.error());
  auto api_version = ConnectorApiVersion(env);
  if (!api_version) return api_version;
  return connectors::YamlText(response, *api_version);
}

// Settles the final name first, so a clash between extension and format fails before the file
// system is touched. The success message shows the absolute path, including any extension that was
// added.
Status WriteConfigFile(CommandEnv& env, const config::Config& config, const std::string& format,
                       const std::string& text, bool holds_password) {
  std::optional<std::string> name = connectors::FileNameForFormat(config.File, format);
  if (!name) return Fail(T("CONNECTOR_VEXA_FLAG_MISMATCH"));
  auto path = CheckOutputPath(env.ui, *name, config.Force, kFileMessages);
  if (!path) return Fail(path.error());
  // A text with a password gets owner-only permission bits. The mode also narrows the bits of an
  // existing file that is being replaced with --force.
  unsigned mode = holds_password ? kCredentialsFileMode : kOutputFileMode;
  if (Status written = WriteOutputFile(*path, text, mode, kFileMessages); !written) return written;
  env.ui.Print(T("CONNECTOR_CONFIGURATION_WRITTEN_SUCCESSFULLY", {{"Filename", path->absolute}}));
  env.ui.Ok();
  return {};
}

Status RunConnectorConfig(CommandEnv& env, ConnectorKind kind) {
  auto config = CommandConfig(env);
  if (!config) return Fail(config.error());
  // kTraceFlags names the flags of both commands; ParsedFlagValues keeps those the running one
  // declares. Tracing starts before the checks, so a rejected command line is echoed too.
  StartTrace(env, "connectors", env.cli.command_name(), config->Trace,
             ParsedFlagValues(env.cli, kTraceFlags));
  api::VexaConnectorConfigRequest request = connectors::BuildRequest(*config, kind);
  std::vector<std::string_view> missing = connectors::MissingSettings(request, kind);
  // A bad task count is reported ahead of missing settings, even when both apply.
  if (!connectors::ValidMaxTasks(request.MaxTasks)) {
    return Fail(T("CONNECTOR_VEXA_INVALID_VALUE_FOR_MAX_TASKS"));
  }
  if (!missing.empty()) {
    // The message is a heading followed by one line per missing setting, each ending with a line
    // feed.
    std::string text = T("CONNECTOR_VEXA_MISSING_FLAGS") + "\n";
    for (std::string_view id : missing) text += T(id) + "\n";
    return Fail(std::move(text));
  }
  // Choosing the format before the request means an invalid one costs no API call.
  std::optional<std::string> format = connectors::ChooseFormat(config->Format, config->Json);
  if (!format) return Fail(T("CONNECTOR_VEXA_INVALID_FORMAT"));
  auto response = kind == ConnectorKind::kSink ? api::CreateVexaSinkConfig(env.api(), request)
                                               : api::CreateVexaSourceConfig(env.api(), request);
  if (!response) return ApiFailure(response.error());
  auto text = Render(env, *format, *response, request);
  if (!text) {
    // Rendering errors, among them a failed Kubernetes lookup, are wrapped in one message that
    // carries the underlying text.
    return Fail(T("CONNECTOR_CONFIGURATION_GENERATION_FAILED", {{"Error", text.error().message}}));
  }
  if (!config->File.empty()) {
    // Whether the file needs the stricter mode is decided by the answer, not by the flags: a
    // non-empty Password in the response is what counts.
    return WriteConfigFile(env, *config, *format, *text, !response->Password.empty());
  }
  std::string_view shown = *text;
  // YAML ends with a line feed and properties text does not; dropping one lets both reach Print in
  // the same shape. A file gets the text unchanged. `shown` is only a view, so `text` has to stay
  // alive until it is printed.
  if (shown.ends_with('\n')) shown.remove_suffix(1);
  env.ui.Print(shown);
  env.ui.Ok();
  return {};
}

}  // namespace

Status ConnectorConfigVexaSinkCmd(CommandEnv& env) {
  return RunConnectorConfig(env, ConnectorKind::kSink);
}

Status ConnectorConfigVexaSourceCmd(CommandEnv& env) {
  return RunConnectorConfig(env, ConnectorKind::kSource);
}

}  // namespace vn::commands
