// The connector configuration answer of the admin API and its three renderings: the sink and
// source commands print it as properties or JSON (the input's first byte picks the line, the rest
// is the answer), and the answer decoded here is rendered as the KafkaConnector resource in YAML,
// which needs the resource's version from Kubernetes in the command.
#include "command_support.h"
#include "commands/connectors/connector_config.h"

namespace {

const std::vector<std::string> kSink = {"connector-config-vexa-sink",
                                        "--vexa-queue-manager",
                                        "QM1",
                                        "--vexa-connection-name-list",
                                        "mq1(1414),mq2(1414)",
                                        "--vexa-channel",
                                        "DEV.APP.SVRCONN",
                                        "--vexa-queue",
                                        "DEV.QUEUE.1",
                                        "--topics",
                                        "orders"};
const std::vector<std::string> kSource = {"connector-config-vexa-source",
                                          "--vexa-queue-manager",
                                          "QM1",
                                          "--vexa-connection-name-list",
                                          "mq1(1414)",
                                          "--vexa-channel",
                                          "DEV.APP.SVRCONN",
                                          "--vexa-queue",
                                          "DEV.QUEUE.1",
                                          "--topic",
                                          "orders"};

std::vector<std::string> With(std::vector<std::string> line, std::vector<std::string> more) {
  line.insert(line.end(), more.begin(), more.end());
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  static const std::vector<std::vector<std::string>> lines = {
      kSink,
      With(kSink, {"--json"}),
      kSource,
      With(kSource, {"--format", "json", "--max-tasks", "3"}),
      With(kSink, {"--file", fuzz::ScratchDir() + "/sink", "--force"}),
  };
  fuzz::RunCommandsOn(lines, data, size);
  try {
    auto json = nlohmann::json::parse(fuzz::AnswerBody(data, size));
    auto response = json.get<api::VexaConnectorConfigResponse>();
    (void)commands::connectors::PropertiesText(response, "mq1(1414)");
    (void)commands::connectors::JsonText(response);
    if (commands::connectors::TasksMax(response)) {
      auto yaml = commands::connectors::YamlText(response, "varnis.mavrel.com/v1beta2");
      if (yaml) fuzz::Check(yaml->ends_with("\n"), "the resource ends with a line feed");
    }
  } catch (const nlohmann::json::exception&) {
  }
  return 0;
}
