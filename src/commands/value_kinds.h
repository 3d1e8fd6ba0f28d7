#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vn::commands {

/// What the values of a flag are, as its row in the command table declares: names of things
/// the service holds (asked of it when completing), one of a fixed set, a path, or nothing to
/// offer.
enum class ValueKind : std::uint8_t {
  kNone,
  // Names of the service.
  kTopic,
  /// A comma-separated list of topic names.
  kTopicList,
  kGroup,
  kKafkaUser,
  kSchema,
  /// A version of the schema the line names.
  kSchemaVersion,
  /// A geo-replication destination cluster id.
  kDestination,
  /// A geo-replicator of the destination the line names.
  kReplicator,
  kBroker,
  // Fixed sets.
  kInitAuthType,
  kUserAuthType,
  kResetMode,
  kPatternType,
  kCertificateFormat,
  kConnectorFormat,
  kTraceLevel,
  kConnectionMode,
  kMessageBuilder,
  kRecordBuilder,
  kConverter,
  kTrueFalse,
  kAclOperation,
  kReplicatorStart,
  kMirrorConnector,
  /// Topic configuration keys (a ';'-separated list of KEY=VALUE) of topic-create.
  kCreateConfigKeys,
  /// The same, of topic-update.
  kUpdateConfigKeys,
  /// A path: nothing of ours to offer, the shell completes file names.
  kFile,
};

/// How a flag completes: its values, and whether the command also takes that value as its first
/// argument (`[--name] TOPIC_NAME`).
struct FlagCompletion {
  ValueKind values = ValueKind::kNone;
  bool first_argument = false;
};

/// Whether `kind` names things the service holds (they must be asked for).
bool IsServiceName(ValueKind kind);

/// The values of a fixed set, in the order the help names them; empty for other kinds.
std::vector<std::string_view> FixedValues(ValueKind kind);

/// The character that separates the values of a list flag ('\0' for single values).
char ListSeparator(ValueKind kind);

}  // namespace vn::commands
