/*
 * Renders the admin API's answer as properties, JSON or a KafkaConnector resource. The properties
 * and YAML forms walk the same key table, reading each value through the member pointer stored
 * with its key, so the table decides which keys appear and in what order. In both, an empty value
 * is left out unless its key is marked as always written. YAML also places three members outside
 * the config map and quotes text that could be read as another type.
 */
#include <yaml-cpp/yaml.h>

#include "commands/connectors/connector_config.h"
#include "core/json_writer.h"
#include "core/strings.h"
#include "kube/operator_group.h"

namespace vn::commands::connectors {

namespace {

using api::VexaConfigKey;
using api::VexaConnectorConfigResponse;

// The keys that the custom resource carries outside its config map.
bool OutsideConfigMap(const VexaConfigKey& key) {
  // Compares member pointers, not key names, so a key renamed in the table is still recognised.
  return key.member == &VexaConnectorConfigResponse::Name ||
         key.member == &VexaConnectorConfigResponse::ConnectorClass ||
         key.member == &VexaConnectorConfigResponse::MaxTasks;
}

// Whether a YAML reader would take the plain text for a boolean or a number (the emitter already
// quotes null forms): such values are quoted so that every value reads back as the same text.
bool LooksTyped(std::string_view text) {
  static constexpr std::string_view kWords[] = {"y",  "yes", "n",    "no",    "true",  "false",
                                                "on", "off", ".inf", "-.inf", "+.inf", ".nan"};
  std::string lower = ToLower(text);
  for (std::string_view word : kWords) {
    if (lower == word) return true;
  }
  if (text.empty() || text.find_first_of("0123456789") == std::string_view::npos) return false;
  if (std::string_view("0123456789+-.").find(text.front()) == std::string_view::npos) return false;
  return text.find_first_not_of("0123456789abcdefABCDEFxXoO_.+-:") == std::string_view::npos;
}

// The quoting applies to the next scalar only, so later keys and values are unaffected. Callers
// must already have emitted YAML::Value.
YAML::Emitter& Value(YAML::Emitter& out, const std::string& text) {
  if (LooksTyped(text)) out << YAML::DoubleQuoted;
  return out << text;
}

}  // namespace

std::string EscapePropertyValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string PropertiesText(const VexaConnectorConfigResponse& response,
                           std::string_view connection_names) {
  std::string text;
  for (const VexaConfigKey& key : api::VexaConfigKeys()) {
    std::string_view value = response.*key.member;
    // Replaced before the emptiness test, so the typed list, not the one in the answer, decides
    // whether this line is written.
    if (key.member == &VexaConnectorConfigResponse::VexaConnectionName) value = connection_names;
    if (value.empty() && !key.always) continue;
    // Testing the text, not the position in the table, avoids a blank line when the first keys are
    // skipped.
    if (!text.empty()) text += '\n';
    text.append(key.key).append("=").append(EscapePropertyValue(value));
  }
  return text;
}

Result<std::string> JsonText(const VexaConnectorConfigResponse& response) {
  // The name is cleared on a copy because the response still has to supply the top-level one. The
  // ordered JSON type keeps "name" ahead of "config".
  VexaConnectorConfigResponse config = response;
  config.Name.clear();
  nlohmann::ordered_json json = {{"name", response.Name}, {"config", config}};
  return WriteJson(json);
}

Result<long long> TasksMax(const VexaConnectorConfigResponse& response) {
  std::optional<long long> tasks = ParseInt(response.MaxTasks);
  if (!tasks) return Fail("strconv.Atoi: parsing \"" + response.MaxTasks + "\": invalid syntax");
  return *tasks;
}

Result<std::string> YamlText(const VexaConnectorConfigResponse& response,
                             std::string_view api_version) {
  Result<long long> tasks = TasksMax(response);
  if (!tasks) return Fail(tasks.error());
  YAML::Emitter out;
  out << YAML::BeginMap;
  out << YAML::Key << "apiVersion" << YAML::Value << std::string(api_version);
  out << YAML::Key << "kind" << YAML::Value << "KafkaConnector";
  out << YAML::Key << "metadata" << YAML::Value << YAML::BeginMap;
  out << YAML::Key << "name" << YAML::Value;
  Value(out, response.Name);
  out << YAML::Key << "labels" << YAML::Value << YAML::BeginMap;
  out << YAML::Key << std::string(kube::kClusterLabelKey) << YAML::Value << "";
  out << YAML::EndMap << YAML::EndMap;
  out << YAML::Key << "spec" << YAML::Value << YAML::BeginMap;
  out << YAML::Key << "class" << YAML::Value;
  Value(out, response.ConnectorClass);
  // Streamed as an integer and not through Value, which would quote a count such as "4" and turn
  // it into a string.
  out << YAML::Key << "tasksMax" << YAML::Value << *tasks;
  out << YAML::Key << "config" << YAML::Value << YAML::BeginMap;
  for (const VexaConfigKey& key : api::VexaConfigKeys()) {
    const std::string& value = response.*key.member;
    // The three outside members were emitted above and would otherwise appear twice.
    if (OutsideConfigMap(key) || (value.empty() && !key.always)) continue;
    out << YAML::Key << std::string(key.key) << YAML::Value;
    Value(out, value);
  }
  out << YAML::EndMap << YAML::EndMap << YAML::EndMap;
  // The emitter records an error in its state, so one test after the last map is closed covers the
  // whole document.
  if (!out.good()) return Fail("yaml: " + out.GetLastError());
  return std::string(out.c_str()) + "\n";
}

}  // namespace vn::commands::connectors
