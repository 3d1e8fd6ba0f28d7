#include "commands/value_kinds.h"

#include "commands/topic_config_keys.h"

namespace vn::commands {

bool IsServiceName(ValueKind kind) {
  switch (kind) {
    case ValueKind::kTopic:
    case ValueKind::kTopicList:
    case ValueKind::kGroup:
    case ValueKind::kKafkaUser:
    case ValueKind::kSchema:
    case ValueKind::kSchemaVersion:
    case ValueKind::kDestination:
    case ValueKind::kReplicator:
    case ValueKind::kBroker:
      return true;
    default:
      return false;
  }
}

std::vector<std::string_view> FixedValues(ValueKind kind) {
  switch (kind) {
    case ValueKind::kInitAuthType:
      return {"scram-sha-512", "device-oidc"};
    case ValueKind::kUserAuthType:
      return {"tls", "scram-sha-512"};
    case ValueKind::kResetMode:
      return {"earliest", "latest", "datetime"};
    case ValueKind::kPatternType:
      return {"literal", "prefix"};
    case ValueKind::kCertificateFormat:
      return {"pem", "der", "p12", "jks"};
    case ValueKind::kConnectorFormat:
      return {"properties", "json", "yaml"};
    case ValueKind::kTraceLevel:
      return {"off", "info", "warning", "error"};
    case ValueKind::kConnectionMode:
      return {"client", "bindings"};
    case ValueKind::kMessageBuilder:
      return {"default", "json", "converter"};
    case ValueKind::kRecordBuilder:
      return {"default", "json"};
    case ValueKind::kConverter:
      return {"string", "bytearray", "json"};
    case ValueKind::kTrueFalse:
      return {"true", "false"};
    case ValueKind::kAclOperation:
      // Every operation of any resource type; the command checks the one the type allows.
      return {"Alter",    "AlterConfigs",    "Create", "Delete",
              "Describe", "DescribeConfigs", "Read",   "Write"};
    case ValueKind::kReplicatorStart:
      return {"earliest", "latest"};
    case ValueKind::kMirrorConnector:
      return {"MirrorSourceConnector", "MirrorCheckpointConnector"};
    case ValueKind::kCreateConfigKeys:
      return {TopicCreateConfigKeys().begin(), TopicCreateConfigKeys().end()};
    case ValueKind::kUpdateConfigKeys:
      return {TopicUpdateConfigKeys().begin(), TopicUpdateConfigKeys().end()};
    default:
      return {};
  }
}

char ListSeparator(ValueKind kind) {
  switch (kind) {
    case ValueKind::kTopicList:
      return ',';
    case ValueKind::kCreateConfigKeys:
    case ValueKind::kUpdateConfigKeys:
      return ';';
    default:
      return '\0';
  }
}

}  // namespace vn::commands
