#pragma once

// The parts of the connector configuration commands that need no server: the request from the
// flags, its checks, the output format and the three renderings of the answer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/models/vexa_connector.h"
#include "config/config.h"
#include "core/result.h"

namespace vn::commands::connectors {

enum class ConnectorKind { kSink, kSource };

/// The request from the configuration record: the settings of `kind` only.
api::VexaConnectorConfigRequest BuildRequest(const config::Config& config, ConnectorKind kind);
/// Whether the max-tasks text is a decimal integer of at least 1.
bool ValidMaxTasks(std::string_view max_tasks);
/// The catalog ids of the missing required settings, in the order they are reported.
std::vector<std::string_view> MissingSettings(const api::VexaConnectorConfigRequest& request,
                                              ConnectorKind kind);
/// "properties", "json" or "yaml" from the --format value and --json; nothing when invalid.
std::optional<std::string> ChooseFormat(std::string_view format, bool json);

/// A properties value written so that a reader gets exactly `value` back.
std::string EscapePropertyValue(std::string_view value);
/// One "key=value" line per written key, without a line feed after the last; the connection
/// name list is `connection_names` as typed.
std::string PropertiesText(const api::VexaConnectorConfigResponse& response,
                           std::string_view connection_names);
/// {"name":...,"config":{...}} on one line, the configuration without its name.
Result<std::string> JsonText(const api::VexaConnectorConfigResponse& response);
/// The answer's task count as the resource's integer.
Result<long long> TasksMax(const api::VexaConnectorConfigResponse& response);
/// The KafkaConnector custom resource in block-style YAML, ending with a line feed.
Result<std::string> YamlText(const api::VexaConnectorConfigResponse& response,
                             std::string_view api_version);

/// The file name with the format's extension appended unless present; fails when it carries the
/// extension of another format.
std::optional<std::string> FileNameForFormat(std::string_view file, std::string_view format);

}  // namespace vn::commands::connectors
