/*
 * Describes the program's commands in one compile-time table and answers questions about them from
 * it. The rows are written by hand in kCommands and the flag arrays before it, then packed into
 * kTable, which the functions at the end read. GetCLICommands turns the packed rows into
 * cli::Command objects, whose usage texts and flags are made on demand. The other lookups take an
 * index, which is a row's position in kCommands, in kTable.commands and in the list GetCLICommands
 * returns for "kubectl". RunCommand either answers a completion request or calls the row's
 * function through RunRow.
 */
#include "commands/command_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "commands/acls/acls_commands.h"
#include "commands/autocomplete.h"
#include "commands/certificates/certificates_commands.h"
#include "commands/cluster/cluster_commands.h"
#include "commands/connectors/connectors_commands.h"
#include "commands/geo/geo_commands.h"
#include "commands/groups/groups_commands.h"
#include "commands/init/init_commands.h"
#include "commands/kafka_users/kafka_users_commands.h"
#include "commands/schemas/schemas_commands.h"
#include "commands/topic_config_keys.h"
#include "commands/topics/topic_changes_commands.h"
#include "commands/topics/topics_commands.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

using cli::FlagKind;

// How a flag's usage text is made: a catalog id without extra arguments, a fixed English text,
// or a catalog id whose {{.ConfigKeys}} takes one of the topic configuration key lists.
enum class UsageText { kCatalog, kFixed, kCreateConfigKeys, kUpdateConfigKeys };
// A type of its own rather than a bool, so that a row must say kYes or kNo and a value of another
// kind in its place does not compile.
enum class HelpFlag { kNo, kYes };

// One flag as it is written in the arrays below. Rows are filled by position, so the order of the
// fields is part of how they are written: a new field belongs at the end, with a default, or the
// rows that spell out their fields must change too.
struct FlagRow {
  std::string_view name;  // "long" or "long, s"
  FlagKind kind;
  std::string_view usage;  // catalog id, or the text itself for UsageText::kFixed
  std::string_view default_text = {};
  bool hidden = false;
  UsageText usage_text = UsageText::kCatalog;
  // What its values are, for completion, and whether the first argument may stand for it.
  FlagCompletion completion = {};
};

// One command as it is written in kCommands. `flags` only views an array, so that array must be a
// constant at namespace scope like the ones below; several commands may view the same one.
struct CommandRow {
  std::string_view name;
  std::string_view description_id;
  std::string_view usage_id;
  std::span<const FlagRow> flags;
  HelpFlag help_flag;
  Needs needs;
  Completer completer;
  CommandFunction run;
};

// This helper and the three after it set the first three fields only. The rest keep their
// defaults: no default text, not hidden, a usage text from the catalog and no completion. A flag
// that needs anything else is spelled out field by field or wrapped in Completing.
constexpr FlagRow Text(std::string_view name, std::string_view id) {
  return {name, FlagKind::kText, id};
}
// A flag made here has no completion; no switch in the arrays below is wrapped in Completing.
constexpr FlagRow Switch(std::string_view name, std::string_view id) {
  return {name, FlagKind::kSwitch, id};
}
// Only the kind differs from Text. The broker flags wrap it in Completing, since broker ids can be
// listed as candidates.
constexpr FlagRow Int(std::string_view name, std::string_view id) {
  return {name, FlagKind::kInt, id};
}
// For flags of kind kTextList, such as replica-assignment and partition-offset. The config flags
// have the same kind but are spelled out, because their usage text needs key names filled in.
constexpr FlagRow List(std::string_view name, std::string_view id) {
  return {name, FlagKind::kTextList, id};
}

// The flag, completing `values`; `first_argument` when the command also takes the value as its
// first argument.
constexpr FlagRow Completing(FlagRow flag, ValueKind values, bool first_argument = false) {
  // `flag` is a copy, so wrapping a shared constant leaves that constant as it was. Any completion
  // the flag already had is replaced as a whole.
  flag.completion = {values, first_argument};
  return flag;
}
// Names the bare `true` at the call sites. Give it only to a flag whose value the command really
// reads from its first argument, and to one flag of a command at most, since there is only one
// first argument.
constexpr bool kAlsoFirstArgument = true;
// A path, which the shell completes.
constexpr FlagRow File(std::string_view name, std::string_view id, bool first_argument = false) {
  return Completing(Text(name, id), ValueKind::kFile, first_argument);
}

// Shared by the commands that can trace, and spelled out because none of the helpers sets a
// default text, here "off". Adding it to a command's array only declares the flag; the command
// itself has to start the trace, as CertificatesCmd does.
constexpr FlagRow kTrace =
    Completing({"trace", FlagKind::kText, "ARG_TRACE", "off"}, ValueKind::kTraceLevel);
// The name of an existing topic; topic-create names a new one.
constexpr FlagRow kTopicName =
    Completing(Text("name, n", "TOPIC_NAME"), ValueKind::kTopic, kAlsoFirstArgument);
// One constant for the cluster and broker commands, so their json flags keep the same name and
// usage text.
constexpr FlagRow kClusterJson = Switch("json", "CLUSTER_ARG_JSON");
// The geo commands word this flag differently, so the catalog id is a parameter while the names
// and the completion stay the same. The long name matters beyond the help: ServiceNames looks up
// the value of "destination" to find which cluster's replicators to offer.
constexpr FlagRow Destination(std::string_view id) {
  return Completing(Text("destination, d", id), ValueKind::kDestination);
}
// The candidates depend on the destination typed on the same line: ServiceNames offers none for
// kReplicator while that value is empty. An array that uses this flag therefore needs Destination
// as well, as the ones below have.
constexpr FlagRow Replicator(std::string_view id) {
  return Completing(Text("name, n", id), ValueKind::kReplicator);
}
// The value given here also feeds the completion of schema versions. ServiceNames reads it under
// the long name "name" and falls back to the first argument, so renaming the flag would stop
// versions being offered after --name.
constexpr FlagRow kSchemaName =
    Completing(Text("name, n", "SCHEMA_ARG_NAME"), ValueKind::kSchema, kAlsoFirstArgument);

// The last row is spelled out because its usage is the English text itself and not a catalog id.
// kFixed makes FlagUsage return it as it stands and keeps it out of CommandTableTextIds.
constexpr FlagRow kInit[] = {
    Text("namespace, n", "INIT_ARG_NAMESPACE"),
    Text("helm-release, r", "INIT_ARG_HELM_RELEASE"),
    Text("cluster-name, c", "INIT_ARG_CLUSTER_NAME"),
    Completing(Text("auth-type, t", "INIT_ARG_AUTH_TYPE"), ValueKind::kInitAuthType),
    Text("username, u", "INIT_ARG_USERNAME"),
    Text("password, p", "INIT_ARG_PASSWORD"),
    Text("api-url, a", "INIT_ARG_API_URL"),
    Text("schema-reg-url, s", "INIT_ARG_SCHEMA_REG_URL"),
    Switch("skip-ssl-validation, v", "INIT_ARG_SKIP_SSL_VALIDATION"),
    {"device-oidc-ca-cert",
     FlagKind::kText,
     "Location of the certificate to be used for establishing a TLS connection with the OIDC "
     "server",
     {},
     false,
     UsageText::kFixed,
     {ValueKind::kFile}},
};
// Used by both cluster and cluster-config, so a flag added here appears on both commands.
constexpr FlagRow kCluster[] = {kClusterJson};
// The id may come as the first argument because BrokerIdFrom reads it there when the flag is not
// given.
constexpr FlagRow kBroker[] = {
    Completing(Int("broker, b", "BROKER_ARG_BROKER"), ValueKind::kBroker, kAlsoFirstArgument),
    kClusterJson};
// The id flag repeats the names and completion of the one in kBroker but has its own usage text,
// so a change to one usually has to be made to both.
constexpr FlagRow kBrokerConfig[] = {
    Completing(Int("broker, b", "BROKER-CONFIG_ARG_BROKER"), ValueKind::kBroker,
               kAlsoFirstArgument),
    Text("filter, f", "BROKER-CONFIG_ARG_FILTER"),
    Switch("verbose, v", "CONFIG_ARG_VERBOSE"),
    kClusterJson,
};
constexpr FlagRow kTopics[] = {
    Text("filter, f", "TOPICS_ARG_FILTER"),
    Switch("internal, i", "TOPICS_ARG_INTERNAL"),
    Switch("json", "TOPICS_ARG_JSON"),
};
constexpr FlagRow kTopic[] = {kTopicName, Switch("json", "TOPIC_ARG_JSON")};
// The name has no completion here, as existing names are of no use for a new topic. The config row
// is spelled out to select kCreateConfigKeys, which makes FlagUsage put the keys allowed at
// creation into its text.
constexpr FlagRow kTopicCreate[] = {
    Text("name, n", "TOPIC_NAME"),
    Int("partitions, p", "TOPIC-CREATE_ARG_PARTITIONS"),
    Int("replication-factor, r", "TOPIC-CREATE_ARG_REPLICATION_FACTOR"),
    {"config, c",
     FlagKind::kTextList,
     "TOPIC_ARG_CONFIG",
     {},
     false,
     UsageText::kCreateConfigKeys,
     {ValueKind::kCreateConfigKeys}},
};
constexpr FlagRow kTopicDelete[] = {kTopicName, Switch("force, f", "TOPIC-DELETE_ARG_FORCE")};
// Differs from the config row of topic-create in its usage id and in both key settings. The two
// settings go together: usage_text decides which keys the help lists and completion which keys are
// offered, so they should name the same list.
constexpr FlagRow kTopicUpdate[] = {
    kTopicName,
    {"config, c",
     FlagKind::kTextList,
     "TOPIC-UPDATE_ARG_CONFIG",
     {},
     false,
     UsageText::kUpdateConfigKeys,
     {ValueKind::kUpdateConfigKeys}},
    Switch("default, d", "TOPIC-UPDATE_ARG_CONFIG_DEFAULT"),
};
// Only the topic may stand as the first argument; the partition count and the assignments come
// through their flags.
constexpr FlagRow kTopicPartitionsSet[] = {
    kTopicName,
    Int("partitions, p", "TOPIC-PARTITION-SET_ARG_PARTITIONS"),
    List("replica-assignment, a", "TOPIC-PARTITION-SET_ARG_REPLICA_ASSIGNMENT"),
};
constexpr FlagRow kTopicReplicasSet[] = {kTopicName,
                                         Int("replicas, r", "TOPIC-REPLICA-SET_ARG_REPLICAS")};
constexpr FlagRow kTopicDeleteRecords[] = {
    kTopicName,
    List("partition-offset, p", "TOPIC-DELETE-RECORDS_ARG_PARTITION_OFFSET"),
    Switch("force, f", "TOPIC-DELETE-RECORDS_ARG_FORCE"),
};
constexpr FlagRow kGroups[] = {Text("filter, f", "GROUPS_ARG_FILTER"),
                               Switch("json", "GROUPS_ARG_JSON")};
constexpr FlagRow kGroup[] = {
    Completing(Text("group, g", "GROUP_ARG_GROUP"), ValueKind::kGroup, kAlsoFirstArgument),
    Switch("json", "GROUP_ARG_JSON")};
// The first argument is the group, so the topic completes only after its own flag. The mode
// completes from kResetMode, while the value, whose form is not described here, completes nothing.
constexpr FlagRow kGroupReset[] = {
    Completing(Text("group, g", "GROUP_RESET_ARG_GROUP"), ValueKind::kGroup, kAlsoFirstArgument),
    Completing(Text("topic, t", "GROUP_RESET_ARG_TOPIC"), ValueKind::kTopic),
    Switch("all-topics, a", "GROUP_RESET_ARG_ALLTOPICS"),
    Completing(Text("mode, m", "GROUP_RESET_ARG_MODE"), ValueKind::kResetMode),
    Text("value, v", "GROUP_RESET_ARG_VALUE"),
    Switch("dry-run", "GROUP_RESET_ARG_DRYRUN"),
    Switch("execute", "GROUP_RESET_ARG_EXECUTE"),
    Switch("json", "GROUP_ARG_JSON"),
};
constexpr FlagRow kGroupDelete[] = {
    Completing(Text("group, g", "GROUP-DELETE_ARG_GROUP"), ValueKind::kGroup, kAlsoFirstArgument),
    Switch("force, f", "GROUP-DELETE_ARG_FORCE")};
constexpr FlagRow kGeoClusters[] = {Switch("json", "GEOCLUSTERS_ARG_JSON")};
// Shared by geo-cluster and geo-cluster-remove. It completes after the flag only; it is not marked
// as a first argument.
constexpr FlagRow kDestinationId =
    Completing(Text("destination, d", "GEOCLUSTER_ARG_ID"), ValueKind::kDestination);
constexpr FlagRow kGeoCluster[] = {kDestinationId, Switch("json", "GEOCLUSTER_ARG_JSON")};
// Nothing here completes: the values describe a cluster that is still to be added, so there is no
// existing name to offer.
constexpr FlagRow kGeoClusterAdd[] = {
    Text("api-address, r", "GEOCLUSTER-ADD_ARG_REST_API_URL"),
    Text("api-key, k", "GEOCLUSTER-ADD_ARG_REST_API_KEY"),
    Text("cluster-connect, c", "GEOCLUSTER-ADD_ARG_CLUSTER_CONNECT"),
    Text("name, n", "GEOCLUSTER-ADD_ARG_NAME"),
    Switch("skip-ssl-validation, s", "GEOCLUSTER-ADD_ARG_SKIP_SSL_VALIDN"),
    Switch("json", "GEOCLUSTER_ARG_JSON"),
};
constexpr FlagRow kGeoClusterRemove[] = {kDestinationId,
                                         Switch("force, f", "GEOCLUSTER-REMOVE_ARG_FORCE")};
constexpr FlagRow kGeoClusterConnect[] = {Switch("json", "GEOCLUSTER-CONN_ARG_JSON")};
// There is no replicator name among these flags, unlike in the arrays for existing replicators
// below. The topics flag takes kTopicList and not kTopic; ServiceNames offers the same topic names
// for both.
constexpr FlagRow kGeoReplicatorCreate[] = {
    Destination("GEOREPLICATOR-CREATE_ARG_DESTINATION"),
    Completing(Text("topics, t", "GEOREPLICATOR-CREATE_ARG_TOPICS"), ValueKind::kTopicList),
    Text("prefix, p", "GEOREPLICATOR-CREATE_ARG_PREFIX"),
    Completing(Text("from, f", "GEOREPLICATOR-CREATE_ARG_FROM"), ValueKind::kReplicatorStart),
    Switch("json", "GEOREPLICATOR_ARG_JSON"),
};
constexpr FlagRow kGeoReplicatorRestart[] = {
    Destination("GEOREPLICATOR-RESTART_ARG_DESTINATION"),
    Replicator("GEOREPLICATOR-RESTART_ARG_NAME"),
    Completing(Text("connector, c", "GEOREPLICATOR-RESTART_ARG_CONNECTOR"),
               ValueKind::kMirrorConnector),
};
constexpr FlagRow kGeoReplicatorPause[] = {
    Destination("GEOREPLICATOR-PAUSE_ARG_DESTINATION"),
    Replicator("GEOREPLICATOR-PAUSE_ARG_NAME"),
};
constexpr FlagRow kGeoReplicatorResume[] = {
    Destination("GEOREPLICATOR-RESUME_ARG_DESTINATION"),
    Replicator("GEOREPLICATOR-RESUME_ARG_NAME"),
};
constexpr FlagRow kGeoReplicatorDelete[] = {
    Destination("GEOREPLICATOR-DELETE_ARG_DESTINATION"),
    Replicator("GEOREPLICATOR-DELETE_ARG_NAME"),
};
// Adding and removing topics share the usage ids of destination and name; only the topics flag has
// a text of its own in each. A changed catalog text for the shared ids shows in the help of both
// commands.
constexpr FlagRow kGeoReplicatorTopicsAdd[] = {
    Destination("GEOREPLICATOR-TOPICS-UPDATE_ARG_DESTINATION"),
    Replicator("GEOREPLICATOR-TOPICS-UPDATE_ARG_NAME"),
    Completing(Text("topics, t", "GEOREPLICATOR-TOPICS-ADD_ARG_TOPICS"), ValueKind::kTopicList),
};
constexpr FlagRow kGeoReplicatorTopicsRemove[] = {
    Destination("GEOREPLICATOR-TOPICS-UPDATE_ARG_DESTINATION"),
    Replicator("GEOREPLICATOR-TOPICS-UPDATE_ARG_NAME"),
    Completing(Text("topics, t", "GEOREPLICATOR-TOPICS-REMOVE_ARG_TOPICS"), ValueKind::kTopicList),
};
constexpr FlagRow kSchemas[] = {Switch("json", "SCHEMAS_ARG_JSON"), kTrace};
// Versions can be offered only once the schema is known, from --name or from the first argument;
// see ServiceNames.
constexpr FlagRow kSchema[] = {
    kSchemaName,
    Completing(Text("version, v", "SCHEMA_ARG_VERSION_ID_DEFINITION"), ValueKind::kSchemaVersion),
    Switch("json", "SCHEMAS_ARG_JSON"),
    kTrace,
};
// The first argument is the file here, not the schema name as in schema, schema-remove and
// schema-modify. The version row is spelled out for its default text "1.0.0".
constexpr FlagRow kSchemaAdd[] = {
    File("file, f", "SCHEMA_ARG_FILE", kAlsoFirstArgument),
    // A new schema, or the existing one the file is a new version of.
    Completing(Text("name, n", "SCHEMA_ADD_ARG_NAME"), ValueKind::kSchema),
    {"version, v", FlagKind::kText, "SCHEMA_ARG_VERSION_OPTIONAL", "1.0.0"},
    Switch("interactive, i", "INTERACTIVE_DESCRIPTION"),
    Switch("json", "SCHEMAS_ARG_JSON"),
    kTrace,
};
constexpr FlagRow kSchemaRemove[] = {
    kSchemaName,
    Switch("force", "SCHEMA_REMOVE_ARG_FORCE"),
    kTrace,
};
constexpr FlagRow kSchemaVerify[] = {
    File("file, f", "SCHEMA_ARG_FILE", kAlsoFirstArgument),
    Completing(Text("name, n", "SCHEMA_VERIFY_ARG_NAME"), ValueKind::kSchema),
    kTrace,
};
// As in kSchema, the version completes from the schema named on the line. The three state switches
// are independent flags as far as this table goes; nothing here keeps them from being given
// together.
constexpr FlagRow kSchemaModify[] = {
    kSchemaName,
    Completing(Text("version, v", "SCHEMA_ARG_VERSION_ID"), ValueKind::kSchemaVersion),
    Switch("enable, e", "SCHEMA_MODIFY_ARG_ENABLE"),
    Switch("disable, d", "SCHEMA_MODIFY_ARG_DISABLE"),
    Switch("deprecate, p", "SCHEMA_MODIFY_ARG_DEPRECATE"),
    Text("comment, c", "SCHEMA_MODIFY_ARG_DEPRECATE_COMMENT"),
    Switch("force", "SCHEMA_MODIFY_ARG_FORCE"),
    kTrace,
};
// The file is not marked as a first argument here, while schemas-import marks it.
constexpr FlagRow kSchemasExport[] = {
    File("file, f", "SCHEMAS_EXPORT_ARG_FILE"),
    Switch("force", "SCHEMAS_EXPORT_ARG_OVERWRITE"),
    kTrace,
};
constexpr FlagRow kSchemasImport[] = {
    File("file, f", "SCHEMAS_IMPORT_ARG_FILE", kAlsoFirstArgument), kTrace};
constexpr FlagRow kCertificates[] = {
    Completing(Text("format", "CERTS_ARG_FORMAT"), ValueKind::kCertificateFormat),
    File("file", "CERTS_ARG_FILE"),
    Switch("force", "CERTS_ARG_OVERWRITE"),
    kTrace,
};
// Hidden, the last value being `hidden`, so it is spelled out; both connector arrays include it
// next to the visible format flag.
constexpr FlagRow kConnectorJson = {
    "json", FlagKind::kSwitch, "CONNECTOR_VEXA_JSON_FLAG", {}, true};
// The sink takes a list of topics, the source below a single topic under the name "topic". Many
// other rows are the same in both arrays but written twice, so a change to a common flag has to be
// made in both.
constexpr FlagRow kConnectorSink[] = {
    Text("max-tasks", "CONNECTOR_VEXA_MAX_TASKS"),
    Completing(Text("topics", "CONNECTOR_VEXA_TOPICS"), ValueKind::kTopicList),
    Text("vexa-queue-manager", "CONNECTOR_VEXA_QUEUE_MANAGER"),
    Completing(Text("vexa-connection-mode", "CONNECTOR_VEXA_CONNECTION_MODE"),
               ValueKind::kConnectionMode),
    Text("vexa-connection-name-list", "CONNECTOR_VEXA_CONNECTION_NAME"),
    Text("vexa-channel", "CONNECTOR_VEXA_CHANNEL"),
    Text("vexa-queue", "CONNECTOR_VEXA_SINK_QUEUE"),
    Completing(Text("vexa-message-builder", "CONNECTOR_VEXA_MESSAGE_BUILDER_TYPE"),
               ValueKind::kMessageBuilder),
    Completing(Text("key-converter", "CONNECTOR_VEXA_KEY_CONVERTER"), ValueKind::kConverter),
    Completing(Text("value-converter", "CONNECTOR_VEXA_VALUE_CONVERTER"), ValueKind::kConverter),
    Completing(Text("message-body-jms", "CONNECTOR_VEXA_SINK_MESSAGE_BODY"), ValueKind::kTrueFalse),
    Text("time-to-live", "CONNECTOR_VEXA_TIME_TO_LIVE"),
    Completing(Text("persistent", "CONNECTOR_VEXA_PERSISTENT"), ValueKind::kTrueFalse),
    Text("ssl-cipher-suite", "CONNECTOR_VEXA_SSL_CIPHER_SUITE"),
    Text("ssl-peer-name", "CONNECTOR_VEXA_SSL_PEER_NAME"),
    kConnectorJson,
    Completing(Text("format", "CONNECTOR_VEXA_FORMAT_FLAG"), ValueKind::kConnectorFormat),
    File("file", "CONNECTOR_VEXA_FILE_FLAG"),
    Switch("force", "CONNECTOR_ARG_OVERWRITE"),
    kTrace,
};
// Unlike the sink, this array has a record builder in place of a message builder and a
// record-key-header flag, and it has neither time-to-live nor persistent.
constexpr FlagRow kConnectorSource[] = {
    Text("max-tasks", "CONNECTOR_VEXA_MAX_TASKS"),
    Completing(Text("topic", "CONNECTOR_VEXA_SOURCE_TOPIC"), ValueKind::kTopic),
    Text("vexa-queue-manager", "CONNECTOR_VEXA_QUEUE_MANAGER"),
    Completing(Text("vexa-connection-mode", "CONNECTOR_VEXA_CONNECTION_MODE"),
               ValueKind::kConnectionMode),
    Text("vexa-connection-name-list", "CONNECTOR_VEXA_CONNECTION_NAME"),
    Text("vexa-channel", "CONNECTOR_VEXA_CHANNEL"),
    Text("vexa-queue", "CONNECTOR_VEXA_SOURCE_QUEUE"),
    Completing(Text("vexa-record-builder", "CONNECTOR_VEXA_RECORD_BUILDER_TYPE"),
               ValueKind::kRecordBuilder),
    Completing(Text("key-converter", "CONNECTOR_VEXA_KEY_CONVERTER"), ValueKind::kConverter),
    Completing(Text("value-converter", "CONNECTOR_VEXA_VALUE_CONVERTER"), ValueKind::kConverter),
    Completing(Text("message-body-jms", "CONNECTOR_VEXA_SOURCE_MESSAGE_BODY"),
               ValueKind::kTrueFalse),
    Text("record-key-header", "CONNECTOR_RECORD_KEY_HEADER"),
    Text("ssl-cipher-suite", "CONNECTOR_VEXA_SSL_CIPHER_SUITE"),
    Text("ssl-peer-name", "CONNECTOR_VEXA_SSL_PEER_NAME"),
    kConnectorJson,
    Completing(Text("format", "CONNECTOR_VEXA_FORMAT_FLAG"), ValueKind::kConnectorFormat),
    File("file", "CONNECTOR_VEXA_FILE_FLAG"),
    Switch("force", "CONNECTOR_ARG_OVERWRITE"),
    kTrace,
};
// The topic and the group complete from the service's listings; the other text flags offer
// nothing, as they have no completion set.
constexpr FlagRow kAcls[] = {
    Switch("cluster, c", "ACLS_ARG_CLUSTER"),
    Completing(Text("topic, t", "ACLS_ARG_TOPIC"), ValueKind::kTopic),
    Completing(Text("group, g", "ACLS_ARG_GROUP"), ValueKind::kGroup),
    Text("txnid, x", "ACLS_ARG_TXNID"),
    Text("delegation-token, d", "ACLS_ARG_DELEGATION_TOKEN"),
    Text("principal, p", "ACLS_ARG_PRINCIPAL"),
    Switch("match", "ACLS_ARG_MATCH"),
    Switch("json", "ACLS_ARG_JSON"),
};
constexpr FlagRow kKafkaUsersJson = Switch("json", "KAFKAUSERS_ARG_JSON");
// An existing Kafka user; kafka-user-create names a new one.
constexpr FlagRow kKafkaUserName =
    Completing(Text("name, n", "KAFKAUSER_ARG_NAME"), ValueKind::kKafkaUser, kAlsoFirstArgument);
// Shared by kafka-user-create and the two ACL commands, like kAclGroup below. Neither is marked as
// a first argument: for kafka-user-create that would compete with the name, and the ACL commands
// take none.
constexpr FlagRow kAclTopic =
    Completing(Text("topic, t", "KAFKAUSER_ARG_TOPIC_NAME"), ValueKind::kTopic);
constexpr FlagRow kAclGroup =
    Completing(Text("group, g", "KAFKAUSER_ARG_CONSUMER_GROUP_NAME"), ValueKind::kGroup);
// The flag's name is a parameter because kafka-user-create has one pattern for each kind of
// resource, while the ACL commands have a single "pattern, p".
constexpr FlagRow PatternType(std::string_view name, std::string_view id) {
  return Completing(Text(name, id), ValueKind::kPatternType);
}
constexpr FlagRow kKafkaUsers[] = {kKafkaUsersJson, kTrace};
constexpr FlagRow kKafkaUser[] = {kKafkaUserName, kKafkaUsersJson, kTrace};
// The name is a plain Text and not kKafkaUserName, so that existing users are not offered for a
// new one. The all-... switches have no short names.
constexpr FlagRow kKafkaUserCreate[] = {
    Text("name, n", "KAFKAUSER_ARG_NAME"),
    Completing(Text("auth-type, a", "KAFKAUSER_ARG_AUTHENTICATION_TYPE"), ValueKind::kUserAuthType),
    kAclTopic,
    PatternType("topic-pattern", "KAFKAUSER_ARG_TOPIC_PATTERN"),
    kAclGroup,
    PatternType("group-pattern", "KAFKAUSER_ARG_CONSUMER_GROUP_PATTERN"),
    Text("txnid, x", "KAFKAUSER_ARG_TXNID_NAME"),
    PatternType("txnid-pattern", "KAFKAUSER_ARG_TXNID_PATTERN"),
    Switch("consumer, c", "KAFKAUSER_ARG_CONSUMER"),
    Switch("producer, p", "KAFKAUSER_ARG_PRODUCER"),
    Switch("schema-topic-create, s", "KAFKAUSER_ARG_SCHEMA_TOPIC_CREATE"),
    kKafkaUsersJson,
    Switch("all-topics", "KAFKAUSER_ARG_ALL_TOPICS"),
    Switch("all-groups", "KAFKAUSER_ARG_ALL_GROUPS"),
    Switch("all-txnids", "KAFKAUSER_ARG_ALL_TXNIDS"),
    kTrace,
};
constexpr FlagRow kKafkaUserDelete[] = {
    kKafkaUserName,
    Switch("force", "KAFKAUSER_DELETE_ARG_FORCE"),
    kTrace,
};
// Both kafka-user-acl-add and kafka-user-acl-remove use this array, so a flag added for one is
// accepted by the other too. The short name h belongs to hosts here.
constexpr FlagRow kKafkaUserAcl[] = {
    // Through the flag only: the ACL commands take no argument.
    Completing(Text("name, n", "KAFKAUSER_ARG_NAME"), ValueKind::kKafkaUser),
    kAclTopic,
    kAclGroup,
    Text("txnid, x", "KAFKAUSER_ARG_TXNID_NAME"),
    Completing(Text("operation, o", "KAFKAUSERS_ACLS_OPERATION"), ValueKind::kAclOperation),
    PatternType("pattern, p", "KAFKAUSERS_ACLS_RESOURCE_PATTERN_TYPE"),
    Text("hosts, h", "KAFKAUSERS_ACLS_HOSTS"),
    kKafkaUsersJson,
    kTrace,
};

// Short names that keep the rows of kCommands readable; they add no meaning of their own.
constexpr HelpFlag kHelp = HelpFlag::kYes;
constexpr HelpFlag kNoHelp = HelpFlag::kNo;
constexpr Needs kNeedsApi = Needs::kApiClient;
constexpr Needs kNeedsKube = Needs::kKubeClient;
// Needs values combine with |, so one row can ask for both clients; the connector commands do.
constexpr Needs kNeedsApiAndKube = Needs::kApiClient | Needs::kKubeClient;
// A row with this value gets no completion hook in GetCLICommands, and RunCommand does not look
// for a completion request. Its flags can still carry completion data, which FlagCompletionsOf
// returns.
constexpr Completer kNoCompleter = Completer::kNone;
constexpr Completer kTopicNames = Completer::kTopicName;
constexpr Completer kDestinations = Completer::kDestination;
constexpr Completer kDestinationsThenTopics = Completer::kDestinationThenTopic;

// One row per command, in the order of the help: its name, texts and flags, what the common
// action prepares before it runs, how it completes and the function that runs it.
constexpr CommandRow kCommands[] = {
    {"init", "INIT_DESCRIPTION", "INIT_USAGE", kInit, kHelp, kNeedsKube, kNoCompleter, InitCmd},
    {"cluster", "CLUSTER_DESCRIPTION", "CLUSTER_USAGE", kCluster, kHelp, kNeedsApi, kNoCompleter,
     ClusterCmd},
    {"cluster-config", "CLUSTER-CONFIG_DESCRIPTION", "CLUSTER-CONFIG_USAGE", kCluster, kNoHelp,
     kNeedsApi, kNoCompleter, ClusterConfigCmd},
    {"broker", "BROKER_DESCRIPTION", "BROKER_USAGE", kBroker, kHelp, kNeedsApi, kNoCompleter,
     BrokerCmd},
    {"broker-config", "BROKER-CONFIG_DESCRIPTION", "BROKER-CONFIG_USAGE", kBrokerConfig, kHelp,
     kNeedsApi, kNoCompleter, BrokerConfigCmd},
    {"topics", "TOPICS_DESCRIPTION", "TOPICS_USAGE", kTopics, kHelp, kNeedsApi, kNoCompleter,
     TopicsCmd},
    {"topic", "TOPIC_DESCRIPTION", "TOPIC_USAGE", kTopic, kHelp, kNeedsApi, kTopicNames, TopicCmd},
    {"topic-create", "TOPIC-CREATE_DESCRIPTION", "TOPIC-CREATE_USAGE", kTopicCreate, kHelp,
     kNeedsApi, kNoCompleter, TopicCreateCmd},
    {"topic-delete", "TOPIC-DELETE_DESCRIPTION", "TOPIC-DELETE_USAGE", kTopicDelete, kHelp,
     kNeedsApi, kTopicNames, TopicDeleteCmd},
    {"topic-update", "TOPIC-UPDATE_DESCRIPTION", "TOPIC-UPDATE_USAGE", kTopicUpdate, kHelp,
     kNeedsApi, kTopicNames, TopicUpdateCmd},
    {"topic-partitions-set", "TOPIC-PARTITION-SET_DESCRIPTION", "TOPIC-PARTITION-SET_USAGE",
     kTopicPartitionsSet, kHelp, kNeedsApi, kTopicNames, TopicPartitionsSetCmd},
    {"topic-replicas-set", "TOPIC-REPLICA-SET_DESCRIPTION", "TOPIC-REPLICA-SET_USAGE",
     kTopicReplicasSet, kHelp, kNeedsApi, kTopicNames, TopicReplicasSetCmd},
    {"topic-delete-records", "TOPIC-DELETE-RECORDS_DESCRIPTION", "TOPIC-DELETE-RECORDS_USAGE",
     kTopicDeleteRecords, kHelp, kNeedsApi, kTopicNames, TopicDeleteRecordsCmd},
    {"groups", "GROUPS_DESCRIPTION", "GROUPS_USAGE", kGroups, kHelp, kNeedsApi, kNoCompleter,
     GroupsCmd},
    {"group", "GROUP_DESCRIPTION", "GROUP_USAGE", kGroup, kHelp, kNeedsApi, kNoCompleter, GroupCmd},
    {"group-reset", "GROUP_RESET_DESCRIPTION", "GROUP_RESET_USAGE", kGroupReset, kHelp, kNeedsApi,
     kNoCompleter, GroupResetCmd},
    {"group-delete", "GROUP-DELETE_DESCRIPTION", "GROUP-DELETE_USAGE", kGroupDelete, kHelp,
     kNeedsApi, kNoCompleter, GroupDeleteCmd},
    {"geo-clusters", "GEOCLUSTERS_DESCRIPTION", "GEOCLUSTERS_USAGE", kGeoClusters, kNoHelp,
     kNeedsApi, kNoCompleter, GeoClustersCmd},
    {"geo-cluster", "GEOCLUSTER_DESCRIPTION", "GEOCLUSTER_USAGE", kGeoCluster, kNoHelp, kNeedsApi,
     kDestinations, GeoClusterCmd},
    {"geo-cluster-add", "GEOCLUSTER-ADD_DESCRIPTION", "GEOCLUSTER-ADD_USAGE", kGeoClusterAdd,
     kNoHelp, kNeedsApi, kNoCompleter, GeoClusterAddCmd},
    {"geo-cluster-remove", "GEOCLUSTER-REMOVE_DESCRIPTION", "GEOCLUSTER-REMOVE_USAGE",
     kGeoClusterRemove, kNoHelp, kNeedsApi, kDestinations, GeoClusterRemoveCmd},
    {"geo-cluster-connect", "GEOCLUSTER-CONN_DESCRIPTION", "GEOCLUSTER-CONN_USAGE",
     kGeoClusterConnect, kNoHelp, kNeedsApi, kNoCompleter, GeoClusterConnectCmd},
    {"geo-replicator-create", "GEOREPLICATOR-CREATE_DESCRIPTION", "GEOREPLICATOR-CREATE_USAGE",
     kGeoReplicatorCreate, kNoHelp, kNeedsApi, kDestinationsThenTopics, GeoReplicatorCreateCmd},
    {"geo-replicator-restart", "GEOREPLICATOR-RESTART_DESCRIPTION", "GEOREPLICATOR-RESTART_USAGE",
     kGeoReplicatorRestart, kNoHelp, kNeedsApi, kNoCompleter, GeoReplicatorRestartCmd},
    {"geo-replicator-pause", "GEOREPLICATOR-PAUSE_DESCRIPTION", "GEOREPLICATOR-PAUSE_USAGE",
     kGeoReplicatorPause, kNoHelp, kNeedsApi, kNoCompleter, GeoReplicatorPauseCmd},
    {"geo-replicator-resume", "GEOREPLICATOR-RESUME_DESCRIPTION", "GEOREPLICATOR-RESUME_USAGE",
     kGeoReplicatorResume, kNoHelp, kNeedsApi, kNoCompleter, GeoReplicatorResumeCmd},
    {"geo-replicator-delete", "GEOREPLICATOR-DELETE_DESCRIPTION", "GEOREPLICATOR-DELETE_USAGE",
     kGeoReplicatorDelete, kNoHelp, kNeedsApi, kDestinations, GeoReplicatorDeleteCmd},
    {"geo-replicator-topics-add", "GEOREPLICATOR-TOPICS-ADD_DESCRIPTION",
     "GEOREPLICATOR-TOPICS-ADD_USAGE", kGeoReplicatorTopicsAdd, kNoHelp, kNeedsApi, kNoCompleter,
     GeoReplicatorTopicsAddCmd},
    {"geo-replicator-topics-remove", "GEOREPLICATOR-TOPICS-REMOVE_DESCRIPTION",
     "GEOREPLICATOR-TOPICS-REMOVE_USAGE", kGeoReplicatorTopicsRemove, kNoHelp, kNeedsApi,
     kNoCompleter, GeoReplicatorTopicsRemoveCmd},
    {"schemas", "SCHEMAS_DESCRIPTION", "SCHEMAS_USAGE", kSchemas, kNoHelp, kNeedsApi, kNoCompleter,
     SchemasCmd},
    {"schema", "SCHEMA_DESCRIPTION", "SCHEMA_USAGE", kSchema, kNoHelp, kNeedsApi, kNoCompleter,
     SchemaCmd},
    {"schema-add", "SCHEMA_ADD_DESCRIPTION", "SCHEMA_ADD_USAGE", kSchemaAdd, kNoHelp, kNeedsApi,
     kNoCompleter, SchemaAddCmd},
    {"schema-remove", "SCHEMA_REMOVE_DESCRIPTION", "SCHEMA_REMOVE_USAGE", kSchemaRemove, kNoHelp,
     kNeedsApi, kNoCompleter, SchemaRemoveCmd},
    {"schema-verify", "SCHEMA_VERIFY_DESCRIPTION", "SCHEMA_VERIFY_USAGE", kSchemaVerify, kNoHelp,
     kNeedsApi, kNoCompleter, SchemaVerifyCmd},
    {"schema-modify", "SCHEMA_MODIFY_DESCRIPTION", "SCHEMA_MODIFY_USAGE", kSchemaModify, kNoHelp,
     kNeedsApi, kNoCompleter, SchemaModifyCmd},
    {"schemas-export", "SCHEMAS_EXPORT_DESCRIPTION", "SCHEMAS_EXPORT_USAGE", kSchemasExport,
     kNoHelp, kNeedsApi, kNoCompleter, SchemasExportCmd},
    {"schemas-import", "SCHEMAS_IMPORT_DESCRIPTION", "SCHEMAS_IMPORT_USAGE", kSchemasImport,
     kNoHelp, kNeedsApi, kNoCompleter, SchemasImportCmd},
    {"certificates", "CERTS_DESCRIPTION", "CERTS_USAGE", kCertificates, kNoHelp, kNeedsApi,
     kNoCompleter, CertificatesCmd},
    {"connector-config-vexa-sink", "CONNECTOR_CONFIG_VEXA_SINK_DESCRIPTION",
     "CONNECTOR_CONFIG_VEXA_SINK_USAGE", kConnectorSink, kNoHelp, kNeedsApiAndKube, kNoCompleter,
     ConnectorConfigVexaSinkCmd},
    {"connector-config-vexa-source", "CONNECTOR_CONFIG_VEXA_SOURCE_DESCRIPTION",
     "CONNECTOR_CONFIG_VEXA_SOURCE_USAGE", kConnectorSource, kNoHelp, kNeedsApiAndKube,
     kNoCompleter, ConnectorConfigVexaSourceCmd},
    {"acls", "ACLS_DESCRIPTION", "ACLS_USAGE", kAcls, kNoHelp, kNeedsApi, kNoCompleter, AclsCmd},
    {"kafka-users", "KAFKAUSERS_DESCRIPTION", "KAFKAUSERS_USAGE", kKafkaUsers, kNoHelp, kNeedsApi,
     kNoCompleter, KafkaUsersCmd},
    {"kafka-user", "KAFKAUSER_DESCRIPTION", "KAFKAUSER_USAGE", kKafkaUser, kNoHelp, kNeedsApi,
     kNoCompleter, KafkaUserCmd},
    {"kafka-user-create", "KAFKAUSER_CREATE_DESCRIPTION", "KAFKAUSER_CREATE_USAGE",
     kKafkaUserCreate, kNoHelp, kNeedsApi, kNoCompleter, KafkaUserCreateCmd},
    {"kafka-user-delete", "KAFKAUSER_DELETE_DESCRIPTION", "KAFKAUSER_DELETE_USAGE",
     kKafkaUserDelete, kNoHelp, kNeedsApi, kNoCompleter, KafkaUserDeleteCmd},
    {"kafka-user-acl-add", "KAFKAUSERS_ACLS_ADD_DESCRIPTION", "KAFKAUSERS_ACLS_ADD_USAGE",
     kKafkaUserAcl, kNoHelp, kNeedsApi, kNoCompleter, KafkaUserAclAddCmd},
    {"kafka-user-acl-remove", "KAFKAUSERS_ACLS_REMOVE_DESCRIPTION", "KAFKAUSERS_ACLS_REMOVE_USAGE",
     kKafkaUserAcl, kNoHelp, kNeedsApi, kNoCompleter, KafkaUserAclRemoveCmd},
};

// The table as the program reads it, made from the rows above at compile time: texts are
// offsets into one character array and flags are index ranges into one flag array, so that no
// pointer in it needs relocating when the program starts (the rows above, pointers all, are
// only read by the compiler). Every relocated page costs each start a copied page.
struct TextRef {
  // Position of the first character in PackedTable::texts. The texts lie end to end with no
  // terminator between them, so they can be read only together with the size.
  std::uint32_t offset;
  std::uint32_t size;
};

// The facts of a FlagRow with each text replaced by its place in the character array. kTable fills
// it by position, so its fields must stay in the order used there.
struct PackedFlag {
  TextRef name;
  FlagKind kind;
  TextRef usage;
  TextRef default_text;
  bool hidden;
  UsageText usage_text;
  FlagCompletion completion;
};

// The facts of a CommandRow without `run`, which is a pointer and is reached through RunRow
// instead. The command's flags are the flag_count entries from first_flag on: init has 10 flags
// and so takes 0 to 9, cluster takes entry 10 and cluster-config entry 11.
struct PackedCommand {
  TextRef name;
  TextRef description_id;
  TextRef usage_id;
  std::uint32_t first_flag;
  std::uint32_t flag_count;
  HelpFlag help_flag;
  Needs needs;
  Completer completer;
};

// Must count each text that kTable adds for a flag. With a text left out, the character array
// would be too small and the write past its end would stop the build.
constexpr std::size_t TextBytes(const FlagRow& flag) {
  return flag.name.size() + flag.usage.size() + flag.default_text.size();
}

// Counts flags for each command and not for each array: kCluster is used by two commands and
// counts twice, because kTable stores its flags once per command.
constexpr std::size_t kFlagCount = [] {
  std::size_t count = 0;
  for (const CommandRow& row : kCommands) count += row.flags.size();
  return count;
}();

// Adds up the same three texts per command and three per flag that kTable copies. Equal texts are
// counted each time they occur, since the packing does not merge them.
constexpr std::size_t kTextBytes = [] {
  std::size_t bytes = 0;
  for (const CommandRow& row : kCommands) {
    bytes += row.name.size() + row.description_id.size() + row.usage_id.size();
    for (const FlagRow& flag : row.flags) bytes += TextBytes(flag);
  }
  return bytes;
}();

// The sizes fit exactly, with no spare room, so the counts above and the filling below have to
// agree. It holds offsets and values but no addresses of its own texts.
struct PackedTable {
  std::array<char, kTextBytes> texts;
  std::array<PackedFlag, kFlagCount> flags;
  std::array<PackedCommand, std::size(kCommands)> commands;
};

constexpr PackedTable kTable = [] {
  // Value-initialised, so that every element has a value before the loops fill it; a constexpr
  // result may not contain uninitialised ones.
  PackedTable table{};
  std::uint32_t used = 0;
  // Appends a text and returns where it went. The first calls give "init" {0, 4},
  // "INIT_DESCRIPTION" {4, 16}, "INIT_USAGE" {20, 10} and then the first flag's name "namespace,
  // n" {30, 12}. An empty text takes no room and gets size 0.
  auto add = [&table, &used](std::string_view text) {
    TextRef ref{used, static_cast<std::uint32_t>(text.size())};
    for (char c : text) table.texts[used++] = c;
    return ref;
  };
  std::uint32_t flag_index = 0;
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    const CommandRow& row = kCommands[i];
    // flag_index is stored before the inner loop advances it, so it is the position of this
    // command's first flag. The values in braces are evaluated from left to right, which fixes the
    // order of the texts.
    table.commands[i] = {add(row.name),
                         add(row.description_id),
                         add(row.usage_id),
                         flag_index,
                         static_cast<std::uint32_t>(row.flags.size()),
                         row.help_flag,
                         row.needs,
                         row.completer};
    // The flags of one command are written in one go, which is what lets a start and a count
    // describe them.
    for (const FlagRow& flag : row.flags) {
      table.flags[flag_index++] = {add(flag.name),         flag.kind,   add(flag.usage),
                                   add(flag.default_text), flag.hidden, flag.usage_text,
                                   flag.completion};
    }
  }
  return table;
}();

// `run` is the last field, so a row that forgets it would still compile and hold a null pointer.
// This check turns that into a build error.
static_assert(std::ranges::none_of(kCommands, [](const CommandRow& row) { return !row.run; }),
              "every row names the function that runs it");

// A direct call of `run`: RunRows below makes one per row, so no table of function pointers
// needs relocating at start.
template <CommandFunction run>
Status Call(CommandEnv& env) {
  // The function is a template argument and so part of the instantiation; no address has to be
  // loaded from a table.
  return run(env);
}

// Compares `index` with each row number in turn and calls the function of the one that matches.
// `kIndex` must run over all rows, which RunCommand ensures with make_index_sequence. An index
// that matches no row runs nothing and returns the default Status.
template <std::size_t... kIndex>
Status RunRow(std::size_t index, CommandEnv& env, std::index_sequence<kIndex...>) {
  // The fold stops at the first match. The ", true" makes that operand true whatever the command
  // returned, so a failure is kept in `status` and does not affect the search. For index 2, the
  // rows 0 and 1 compare unequal and row 2 runs ClusterConfigCmd.
  Status status;
  (void)((index == kIndex && (status = Call<kCommands[kIndex].run>(env), true)) || ...);
  return status;
}

// An overload that reads a packed text, unlike the two-argument Text above, which makes a flag
// row. The view points into kTable and so stays valid for the whole run.
constexpr std::string_view Text(TextRef ref) {
  return std::string_view(kTable.texts.data() + ref.offset, ref.size);
}

// Only the host "kubectl" has commands, so their texts always name it.
const TemplateArgs& CliArgs() {
  // Built at the first call and shared by later ones. Callers get a const reference and must copy
  // it before adding arguments, as FlagUsage does.
  static const TemplateArgs args = {{"CLI", "kubectl"}};
  return args;
}

std::string FlagUsage(const PackedFlag& row) {
  // Every flag usage gets the host name too: a few of them name `{{.CLI}}`, which would
  // otherwise print as "<no value>".
  TemplateArgs args = CliArgs();
  // The key lists are built only for the two config flags that need them. A fixed text returns at
  // once and never reaches the catalog lookup below.
  switch (row.usage_text) {
    case UsageText::kFixed:
      return std::string(Text(row.usage));
    case UsageText::kCreateConfigKeys:
      args["ConfigKeys"] = UsageConfigKeys(TopicCreateConfigKeys());
      break;
    case UsageText::kUpdateConfigKeys:
      args["ConfigKeys"] = UsageConfigKeys(TopicUpdateConfigKeys());
      break;
    case UsageText::kCatalog:
      break;
  }
  return T(Text(row.usage), args);
}

// Texts are translated when first shown: completion and most commands show none of them.
// Flags are made when a command's flags are first read: a run reads those of one command at most.
cli::Flag BuildFlag(const PackedFlag& row) {
  cli::Flag flag;
  flag.name = std::string(Text(row.name));
  // The lambda keeps a reference to `row` and runs later, when the text is shown. The argument
  // must therefore be an element of kTable, which lives as long as the program; a temporary or
  // local PackedFlag would be gone by then.
  flag.usage = cli::HelpText::Deferred([&row] { return FlagUsage(row); });
  flag.kind = row.kind;
  flag.default_text = std::string(Text(row.default_text));
  flag.hidden = row.hidden;
  return flag;
}

}  // namespace

// The valid indexes for the functions below are 0 up to this count, not including it; they do not
// check the index themselves.
std::size_t CommandCount() { return kTable.commands.size(); }

// Gives what has to be known about a command before it runs, without building its cli::Command or
// translating a text.
CommandDispatch DispatchOf(std::size_t index) {
  const PackedCommand& row = kTable.commands[index];
  return {row.needs, row.completer};
}

// One entry for each flag, in the order of the command's flag array, including flags that complete
// nothing. The entry at position i thus belongs to flag i of the list GetCLICommands makes for the
// same command.
std::vector<FlagCompletion> FlagCompletionsOf(std::size_t index) {
  const PackedCommand& row = kTable.commands[index];
  std::vector<FlagCompletion> completions;
  for (std::uint32_t i = 0; i < row.flag_count; ++i) {
    completions.push_back(kTable.flags[row.first_flag + i].completion);
  }
  return completions;
}

// Runs the command at `index`, or prints candidates when the arguments ask for completion. The
// request is checked before the command's function is reached, so that completing a line such as
// topic-delete never carries the command out.
Status RunCommand(std::size_t index, CommandEnv& env) {
  const Completer completer = kTable.commands[index].completer;
  if (completer != Completer::kNone) {
    // Commands with a completer have Autocomplete as their hook, which sets the switch and runs
    // the command's action again; this is where that second pass is recognised.
    if (AutocompleteRequest request = AutocompleteWordAndFlag(env.cli); request.active) {
      Complete(completer, env, request);
      return {};
    }
  }
  return RunRow(index, env, std::make_index_sequence<std::size(kCommands)>());
}

// Lists the catalog ids the table refers to, sorted and each once. The views point into kTable, so
// they may be kept. Fixed usage texts are left out because they are not ids.
std::vector<std::string_view> CommandTableTextIds() {
  std::vector<std::string_view> ids;
  for (const PackedCommand& row : kTable.commands) {
    ids.push_back(Text(row.description_id));
    ids.push_back(Text(row.usage_id));
  }
  for (const PackedFlag& flag : kTable.flags) {
    if (flag.usage_text != UsageText::kFixed) ids.push_back(Text(flag.usage));
  }
  // std::unique drops only neighbouring duplicates, so the sort has to come first. Duplicates are
  // common: the id of the trace flag, for one, is stored again for each command that has it.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Builds the command list for a host, in table order; a host other than "kubectl" gets an empty
// list. Names are copied here, while usage texts, descriptions and flags wait until they are read.
std::vector<cli::Command> GetCLICommands(std::string_view host_name) {
  std::vector<cli::Command> commands;
  if (host_name != "kubectl") return commands;
  commands.reserve(kTable.commands.size());
  for (const PackedCommand& row : kTable.commands) {
    cli::Command command;
    command.name = std::string(Text(row.name));
    // The lambdas here capture `row` by reference and outlive the loop. That holds because `row`
    // refers to an element of kTable; iterating over a copy of the table would leave them
    // dangling.
    command.usage = cli::HelpText::Deferred([&row] { return T(Text(row.usage_id), CliArgs()); });
    // Descriptions are translated without arguments, unlike usages, so a description text in the
    // catalog cannot use {{.CLI}}.
    command.description = cli::HelpText::Deferred([&row] { return T(Text(row.description_id)); });
    command.category = std::string(kNamespace);
    // Runs when the flags are first read, and makes them in the same order as the packed range,
    // which FlagCompletionsOf relies on.
    command.flags = cli::FlagList::Deferred([&row] {
      std::vector<cli::Flag> flags;
      flags.reserve(row.flag_count);
      for (std::uint32_t i = 0; i < row.flag_count; ++i) {
        flags.push_back(BuildFlag(kTable.flags[row.first_flag + i]));
      }
      return flags;
    });
    command.help_flag = row.help_flag == HelpFlag::kYes;
    // Must use the same condition as RunCommand: a hook on a command without a completer would run
    // the command itself, because RunCommand would not look for the request.
    if (row.completer != Completer::kNone) command.completion = Autocomplete;
    commands.push_back(std::move(command));
  }
  return commands;
}

}  // namespace vn::commands
