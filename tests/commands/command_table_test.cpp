/*
 * Pins the whole kubectl command table: names, order, flags and the message behind each text.
 * kExpected holds one row per command, its flags packed into a single string that Split and
 * ParseExpectedFlag take apart while the main test walks table and rows side by side. Expected
 * texts come from T, so these checks cover which message id and parameters are used, not the
 * wording. The smaller tests cover what that leaves open: the one fixed usage, unfilled template
 * parameters, and the lists of topic config keys with their layout in the help.
 */
#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/topic_config_keys.h"
#include "core/strings.h"
#include "i18n/i18n.h"

namespace vn::commands {
namespace {

// The table as the help documents it. Flags: "name:kind[=default][:hidden]@usage id", kinds t
// (text), s (switch), i (integer), l (text list); FIXED marks the one fixed English usage.
struct ExpectedCommand {
  const char* name;
  // The ids are written out because they do not follow from the name: topic-partitions-set uses
  // TOPIC-PARTITION-SET_DESCRIPTION, and schema-add has an underscore where topic-create keeps its
  // hyphen.
  const char* description_id;
  const char* usage_id;
  bool help_flag;
  // Tells whether the command has a completion hook, not which one. During completion, topic has
  // one and reaches its action, while topics has none and gets flag names from the app.
  bool completion;
  const char* flags;
};

// Row i must describe command i, so a new command needs its row at the same position and a new
// count in the test. Adjacent literals are joined before parsing, which lets a line break fall
// inside a name or an id, as in "vexa-" followed by "connection-name-list". A space before a
// closing quote belongs to the text: dropping it after "username," would give the name
// "username,u" and fail the name check.
const ExpectedCommand kExpected[] = {
    {"init", "INIT_DESCRIPTION", "INIT_USAGE", true, false,
     "namespace, n:t@INIT_ARG_NAMESPACE|helm-release, r:t@INIT_ARG_HELM_RELEASE|cluster-name, "
     "c:t@INIT_ARG_CLUSTER_NAME|auth-type, t:t@INIT_ARG_AUTH_TYPE|username, "
     "u:t@INIT_ARG_USERNAME|password, p:t@INIT_ARG_PASSWORD|api-url, "
     "a:t@INIT_ARG_API_URL|schema-reg-url, s:t@INIT_ARG_SCHEMA_REG_URL|skip-ssl-validation, "
     "v:s@INIT_ARG_SKIP_SSL_VALIDATION|device-oidc-ca-cert:t@FIXED"},
    {"cluster", "CLUSTER_DESCRIPTION", "CLUSTER_USAGE", true, false, "json:s@CLUSTER_ARG_JSON"},
    {"cluster-config", "CLUSTER-CONFIG_DESCRIPTION", "CLUSTER-CONFIG_USAGE", false, false,
     "json:s@CLUSTER_ARG_JSON"},
    {"broker", "BROKER_DESCRIPTION", "BROKER_USAGE", true, false,
     "broker, b:i@BROKER_ARG_BROKER|json:s@CLUSTER_ARG_JSON"},
    {"broker-config", "BROKER-CONFIG_DESCRIPTION", "BROKER-CONFIG_USAGE", true, false,
     "broker, b:i@BROKER-CONFIG_ARG_BROKER|filter, f:t@BROKER-CONFIG_ARG_FILTER|verbose, "
     "v:s@CONFIG_ARG_VERBOSE|json:s@CLUSTER_ARG_JSON"},
    {"topics", "TOPICS_DESCRIPTION", "TOPICS_USAGE", true, false,
     "filter, f:t@TOPICS_ARG_FILTER|internal, i:s@TOPICS_ARG_INTERNAL|json:s@TOPICS_ARG_JSON"},
    {"topic", "TOPIC_DESCRIPTION", "TOPIC_USAGE", true, true,
     "name, n:t@TOPIC_NAME|json:s@TOPIC_ARG_JSON"},
    {"topic-create", "TOPIC-CREATE_DESCRIPTION", "TOPIC-CREATE_USAGE", true, false,
     "name, n:t@TOPIC_NAME|partitions, p:i@TOPIC-CREATE_ARG_PARTITIONS|replication-factor, "
     "r:i@TOPIC-CREATE_ARG_REPLICATION_FACTOR|config, c:l@TOPIC_ARG_CONFIG"},
    {"topic-delete", "TOPIC-DELETE_DESCRIPTION", "TOPIC-DELETE_USAGE", true, true,
     "name, n:t@TOPIC_NAME|force, f:s@TOPIC-DELETE_ARG_FORCE"},
    {"topic-update", "TOPIC-UPDATE_DESCRIPTION", "TOPIC-UPDATE_USAGE", true, true,
     "name, n:t@TOPIC_NAME|config, c:l@TOPIC-UPDATE_ARG_CONFIG|default, "
     "d:s@TOPIC-UPDATE_ARG_CONFIG_DEFAULT"},
    {"topic-partitions-set", "TOPIC-PARTITION-SET_DESCRIPTION", "TOPIC-PARTITION-SET_USAGE", true,
     true,
     "name, n:t@TOPIC_NAME|partitions, p:i@TOPIC-PARTITION-SET_ARG_PARTITIONS|replica-assignment, "
     "a:l@TOPIC-PARTITION-SET_ARG_REPLICA_ASSIGNMENT"},
    {"topic-replicas-set", "TOPIC-REPLICA-SET_DESCRIPTION", "TOPIC-REPLICA-SET_USAGE", true, true,
     "name, n:t@TOPIC_NAME|replicas, r:i@TOPIC-REPLICA-SET_ARG_REPLICAS"},
    {"topic-delete-records", "TOPIC-DELETE-RECORDS_DESCRIPTION", "TOPIC-DELETE-RECORDS_USAGE", true,
     true,
     "name, n:t@TOPIC_NAME|partition-offset, p:l@TOPIC-DELETE-RECORDS_ARG_PARTITION_OFFSET|force, "
     "f:s@TOPIC-DELETE-RECORDS_ARG_FORCE"},
    {"groups", "GROUPS_DESCRIPTION", "GROUPS_USAGE", true, false,
     "filter, f:t@GROUPS_ARG_FILTER|json:s@GROUPS_ARG_JSON"},
    {"group", "GROUP_DESCRIPTION", "GROUP_USAGE", true, false,
     "group, g:t@GROUP_ARG_GROUP|json:s@GROUP_ARG_JSON"},
    {"group-reset", "GROUP_RESET_DESCRIPTION", "GROUP_RESET_USAGE", true, false,
     "group, g:t@GROUP_RESET_ARG_GROUP|topic, t:t@GROUP_RESET_ARG_TOPIC|all-topics, "
     "a:s@GROUP_RESET_ARG_ALLTOPICS|mode, m:t@GROUP_RESET_ARG_MODE|value, "
     "v:t@GROUP_RESET_ARG_VALUE|dry-run:s@GROUP_RESET_ARG_DRYRUN|execute:s@GROUP_RESET_ARG_EXECUTE|"
     "json:s@GROUP_ARG_JSON"},
    {"group-delete", "GROUP-DELETE_DESCRIPTION", "GROUP-DELETE_USAGE", true, false,
     "group, g:t@GROUP-DELETE_ARG_GROUP|force, f:s@GROUP-DELETE_ARG_FORCE"},
    {"geo-clusters", "GEOCLUSTERS_DESCRIPTION", "GEOCLUSTERS_USAGE", false, false,
     "json:s@GEOCLUSTERS_ARG_JSON"},
    {"geo-cluster", "GEOCLUSTER_DESCRIPTION", "GEOCLUSTER_USAGE", false, true,
     "destination, d:t@GEOCLUSTER_ARG_ID|json:s@GEOCLUSTER_ARG_JSON"},
    {"geo-cluster-add", "GEOCLUSTER-ADD_DESCRIPTION", "GEOCLUSTER-ADD_USAGE", false, false,
     "api-address, r:t@GEOCLUSTER-ADD_ARG_REST_API_URL|api-key, "
     "k:t@GEOCLUSTER-ADD_ARG_REST_API_KEY|cluster-connect, "
     "c:t@GEOCLUSTER-ADD_ARG_CLUSTER_CONNECT|name, "
     "n:t@GEOCLUSTER-ADD_ARG_NAME|skip-ssl-validation, "
     "s:s@GEOCLUSTER-ADD_ARG_SKIP_SSL_VALIDN|json:s@GEOCLUSTER_ARG_JSON"},
    {"geo-cluster-remove", "GEOCLUSTER-REMOVE_DESCRIPTION", "GEOCLUSTER-REMOVE_USAGE", false, true,
     "destination, d:t@GEOCLUSTER_ARG_ID|force, f:s@GEOCLUSTER-REMOVE_ARG_FORCE"},
    {"geo-cluster-connect", "GEOCLUSTER-CONN_DESCRIPTION", "GEOCLUSTER-CONN_USAGE", false, false,
     "json:s@GEOCLUSTER-CONN_ARG_JSON"},
    {"geo-replicator-create", "GEOREPLICATOR-CREATE_DESCRIPTION", "GEOREPLICATOR-CREATE_USAGE",
     false, true,
     "destination, d:t@GEOREPLICATOR-CREATE_ARG_DESTINATION|topics, "
     "t:t@GEOREPLICATOR-CREATE_ARG_TOPICS|prefix, p:t@GEOREPLICATOR-CREATE_ARG_PREFIX|from, "
     "f:t@GEOREPLICATOR-CREATE_ARG_FROM|json:s@GEOREPLICATOR_ARG_JSON"},
    {"geo-replicator-restart", "GEOREPLICATOR-RESTART_DESCRIPTION", "GEOREPLICATOR-RESTART_USAGE",
     false, false,
     "destination, d:t@GEOREPLICATOR-RESTART_ARG_DESTINATION|name, "
     "n:t@GEOREPLICATOR-RESTART_ARG_NAME|connector, c:t@GEOREPLICATOR-RESTART_ARG_CONNECTOR"},
    {"geo-replicator-pause", "GEOREPLICATOR-PAUSE_DESCRIPTION", "GEOREPLICATOR-PAUSE_USAGE", false,
     false,
     "destination, d:t@GEOREPLICATOR-PAUSE_ARG_DESTINATION|name, n:t@GEOREPLICATOR-PAUSE_ARG_NAME"},
    {"geo-replicator-resume", "GEOREPLICATOR-RESUME_DESCRIPTION", "GEOREPLICATOR-RESUME_USAGE",
     false, false,
     "destination, d:t@GEOREPLICATOR-RESUME_ARG_DESTINATION|name, "
     "n:t@GEOREPLICATOR-RESUME_ARG_NAME"},
    {"geo-replicator-delete", "GEOREPLICATOR-DELETE_DESCRIPTION", "GEOREPLICATOR-DELETE_USAGE",
     false, true,
     "destination, d:t@GEOREPLICATOR-DELETE_ARG_DESTINATION|name, "
     "n:t@GEOREPLICATOR-DELETE_ARG_NAME"},
    {"geo-replicator-topics-add", "GEOREPLICATOR-TOPICS-ADD_DESCRIPTION",
     "GEOREPLICATOR-TOPICS-ADD_USAGE", false, false,
     "destination, d:t@GEOREPLICATOR-TOPICS-UPDATE_ARG_DESTINATION|name, "
     "n:t@GEOREPLICATOR-TOPICS-UPDATE_ARG_NAME|topics, t:t@GEOREPLICATOR-TOPICS-ADD_ARG_TOPICS"},
    {"geo-replicator-topics-remove", "GEOREPLICATOR-TOPICS-REMOVE_DESCRIPTION",
     "GEOREPLICATOR-TOPICS-REMOVE_USAGE", false, false,
     "destination, d:t@GEOREPLICATOR-TOPICS-UPDATE_ARG_DESTINATION|name, "
     "n:t@GEOREPLICATOR-TOPICS-UPDATE_ARG_NAME|topics, t:t@GEOREPLICATOR-TOPICS-REMOVE_ARG_TOPICS"},
    {"schemas", "SCHEMAS_DESCRIPTION", "SCHEMAS_USAGE", false, false,
     "json:s@SCHEMAS_ARG_JSON|trace:t=off@ARG_TRACE"},
    {"schema", "SCHEMA_DESCRIPTION", "SCHEMA_USAGE", false, false,
     "name, n:t@SCHEMA_ARG_NAME|version, "
     "v:t@SCHEMA_ARG_VERSION_ID_DEFINITION|json:s@SCHEMAS_ARG_JSON|trace:t=off@ARG_TRACE"},
    {"schema-add", "SCHEMA_ADD_DESCRIPTION", "SCHEMA_ADD_USAGE", false, false,
     "file, f:t@SCHEMA_ARG_FILE|name, n:t@SCHEMA_ADD_ARG_NAME|version, "
     "v:t=1.0.0@SCHEMA_ARG_VERSION_OPTIONAL|interactive, "
     "i:s@INTERACTIVE_DESCRIPTION|json:s@SCHEMAS_ARG_JSON|trace:t=off@ARG_TRACE"},
    {"schema-remove", "SCHEMA_REMOVE_DESCRIPTION", "SCHEMA_REMOVE_USAGE", false, false,
     "name, n:t@SCHEMA_ARG_NAME|force:s@SCHEMA_REMOVE_ARG_FORCE|trace:t=off@ARG_TRACE"},
    {"schema-verify", "SCHEMA_VERIFY_DESCRIPTION", "SCHEMA_VERIFY_USAGE", false, false,
     "file, f:t@SCHEMA_ARG_FILE|name, n:t@SCHEMA_VERIFY_ARG_NAME|trace:t=off@ARG_TRACE"},
    {"schema-modify", "SCHEMA_MODIFY_DESCRIPTION", "SCHEMA_MODIFY_USAGE", false, false,
     "name, n:t@SCHEMA_ARG_NAME|version, v:t@SCHEMA_ARG_VERSION_ID|enable, "
     "e:s@SCHEMA_MODIFY_ARG_ENABLE|disable, d:s@SCHEMA_MODIFY_ARG_DISABLE|deprecate, "
     "p:s@SCHEMA_MODIFY_ARG_DEPRECATE|comment, "
     "c:t@SCHEMA_MODIFY_ARG_DEPRECATE_COMMENT|force:s@SCHEMA_MODIFY_ARG_FORCE|trace:t=off@ARG_"
     "TRACE"},
    {"schemas-export", "SCHEMAS_EXPORT_DESCRIPTION", "SCHEMAS_EXPORT_USAGE", false, false,
     "file, "
     "f:t@SCHEMAS_EXPORT_ARG_FILE|force:s@SCHEMAS_EXPORT_ARG_OVERWRITE|trace:t=off@ARG_TRACE"},
    {"schemas-import", "SCHEMAS_IMPORT_DESCRIPTION", "SCHEMAS_IMPORT_USAGE", false, false,
     "file, f:t@SCHEMAS_IMPORT_ARG_FILE|trace:t=off@ARG_TRACE"},
    {"certificates", "CERTS_DESCRIPTION", "CERTS_USAGE", false, false,
     "format:t@CERTS_ARG_FORMAT|file:t@CERTS_ARG_FILE|force:s@CERTS_ARG_OVERWRITE|trace:t=off@ARG_"
     "TRACE"},
    {"connector-config-vexa-sink", "CONNECTOR_CONFIG_VEXA_SINK_DESCRIPTION",
     "CONNECTOR_CONFIG_VEXA_SINK_USAGE", false, false,
     "max-tasks:t@CONNECTOR_VEXA_MAX_TASKS|topics:t@CONNECTOR_VEXA_TOPICS|vexa-queue-manager:t@"
     "CONNECTOR_VEXA_QUEUE_MANAGER|vexa-connection-mode:t@CONNECTOR_VEXA_CONNECTION_MODE|vexa-"
     "connection-name-list:t@CONNECTOR_VEXA_CONNECTION_NAME|vexa-channel:t@CONNECTOR_VEXA_CHANNEL|"
     "vexa-queue:t@CONNECTOR_VEXA_SINK_QUEUE|vexa-message-builder:t@CONNECTOR_VEXA_MESSAGE_BUILDER_"
     "TYPE|key-converter:t@CONNECTOR_VEXA_KEY_CONVERTER|value-converter:t@CONNECTOR_VEXA_VALUE_"
     "CONVERTER|message-body-jms:t@CONNECTOR_VEXA_SINK_MESSAGE_BODY|time-to-live:t@CONNECTOR_VEXA_"
     "TIME_TO_LIVE|persistent:t@CONNECTOR_VEXA_PERSISTENT|ssl-cipher-suite:t@CONNECTOR_VEXA_SSL_"
     "CIPHER_SUITE|ssl-peer-name:t@CONNECTOR_VEXA_SSL_PEER_NAME|json:s:hidden@CONNECTOR_VEXA_JSON_"
     "FLAG|format:t@CONNECTOR_VEXA_FORMAT_FLAG|file:t@CONNECTOR_VEXA_FILE_FLAG|force:s@CONNECTOR_"
     "ARG_OVERWRITE|trace:t=off@ARG_TRACE"},
    {"connector-config-vexa-source", "CONNECTOR_CONFIG_VEXA_SOURCE_DESCRIPTION",
     "CONNECTOR_CONFIG_VEXA_SOURCE_USAGE", false, false,
     "max-tasks:t@CONNECTOR_VEXA_MAX_TASKS|topic:t@CONNECTOR_VEXA_SOURCE_TOPIC|vexa-queue-manager:"
     "t@CONNECTOR_VEXA_QUEUE_MANAGER|vexa-connection-mode:t@CONNECTOR_VEXA_CONNECTION_MODE|vexa-"
     "connection-name-list:t@CONNECTOR_VEXA_CONNECTION_NAME|vexa-channel:t@CONNECTOR_VEXA_CHANNEL|"
     "vexa-queue:t@CONNECTOR_VEXA_SOURCE_QUEUE|vexa-record-builder:t@CONNECTOR_VEXA_RECORD_BUILDER_"
     "TYPE|key-converter:t@CONNECTOR_VEXA_KEY_CONVERTER|value-converter:t@CONNECTOR_VEXA_VALUE_"
     "CONVERTER|message-body-jms:t@CONNECTOR_VEXA_SOURCE_MESSAGE_BODY|record-key-header:t@"
     "CONNECTOR_RECORD_KEY_HEADER|ssl-cipher-suite:t@CONNECTOR_VEXA_SSL_CIPHER_SUITE|ssl-peer-name:"
     "t@CONNECTOR_VEXA_SSL_PEER_NAME|json:s:hidden@CONNECTOR_VEXA_JSON_FLAG|format:t@CONNECTOR_"
     "VEXA_FORMAT_FLAG|file:t@CONNECTOR_VEXA_FILE_FLAG|force:s@CONNECTOR_ARG_OVERWRITE|trace:t=off@"
     "ARG_TRACE"},
    {"acls", "ACLS_DESCRIPTION", "ACLS_USAGE", false, false,
     "cluster, c:s@ACLS_ARG_CLUSTER|topic, t:t@ACLS_ARG_TOPIC|group, g:t@ACLS_ARG_GROUP|txnid, "
     "x:t@ACLS_ARG_TXNID|delegation-token, d:t@ACLS_ARG_DELEGATION_TOKEN|principal, "
     "p:t@ACLS_ARG_PRINCIPAL|match:s@ACLS_ARG_MATCH|json:s@ACLS_ARG_JSON"},
    {"kafka-users", "KAFKAUSERS_DESCRIPTION", "KAFKAUSERS_USAGE", false, false,
     "json:s@KAFKAUSERS_ARG_JSON|trace:t=off@ARG_TRACE"},
    {"kafka-user", "KAFKAUSER_DESCRIPTION", "KAFKAUSER_USAGE", false, false,
     "name, n:t@KAFKAUSER_ARG_NAME|json:s@KAFKAUSERS_ARG_JSON|trace:t=off@ARG_TRACE"},
    {"kafka-user-create", "KAFKAUSER_CREATE_DESCRIPTION", "KAFKAUSER_CREATE_USAGE", false, false,
     "name, n:t@KAFKAUSER_ARG_NAME|auth-type, a:t@KAFKAUSER_ARG_AUTHENTICATION_TYPE|topic, "
     "t:t@KAFKAUSER_ARG_TOPIC_NAME|topic-pattern:t@KAFKAUSER_ARG_TOPIC_PATTERN|group, "
     "g:t@KAFKAUSER_ARG_CONSUMER_GROUP_NAME|group-pattern:t@KAFKAUSER_ARG_CONSUMER_GROUP_PATTERN|"
     "txnid, x:t@KAFKAUSER_ARG_TXNID_NAME|txnid-pattern:t@KAFKAUSER_ARG_TXNID_PATTERN|consumer, "
     "c:s@KAFKAUSER_ARG_CONSUMER|producer, p:s@KAFKAUSER_ARG_PRODUCER|schema-topic-create, "
     "s:s@KAFKAUSER_ARG_SCHEMA_TOPIC_CREATE|json:s@KAFKAUSERS_ARG_JSON|all-topics:s@KAFKAUSER_ARG_"
     "ALL_TOPICS|all-groups:s@KAFKAUSER_ARG_ALL_GROUPS|all-txnids:s@KAFKAUSER_ARG_ALL_TXNIDS|trace:"
     "t=off@ARG_TRACE"},
    {"kafka-user-delete", "KAFKAUSER_DELETE_DESCRIPTION", "KAFKAUSER_DELETE_USAGE", false, false,
     "name, n:t@KAFKAUSER_ARG_NAME|force:s@KAFKAUSER_DELETE_ARG_FORCE|trace:t=off@ARG_TRACE"},
    {"kafka-user-acl-add", "KAFKAUSERS_ACLS_ADD_DESCRIPTION", "KAFKAUSERS_ACLS_ADD_USAGE", false,
     false,
     "name, n:t@KAFKAUSER_ARG_NAME|topic, t:t@KAFKAUSER_ARG_TOPIC_NAME|group, "
     "g:t@KAFKAUSER_ARG_CONSUMER_GROUP_NAME|txnid, x:t@KAFKAUSER_ARG_TXNID_NAME|operation, "
     "o:t@KAFKAUSERS_ACLS_OPERATION|pattern, p:t@KAFKAUSERS_ACLS_RESOURCE_PATTERN_TYPE|hosts, "
     "h:t@KAFKAUSERS_ACLS_HOSTS|json:s@KAFKAUSERS_ARG_JSON|trace:t=off@ARG_TRACE"},
    {"kafka-user-acl-remove", "KAFKAUSERS_ACLS_REMOVE_DESCRIPTION", "KAFKAUSERS_ACLS_REMOVE_USAGE",
     false, false,
     "name, n:t@KAFKAUSER_ARG_NAME|topic, t:t@KAFKAUSER_ARG_TOPIC_NAME|group, "
     "g:t@KAFKAUSER_ARG_CONSUMER_GROUP_NAME|txnid, x:t@KAFKAUSER_ARG_TXNID_NAME|operation, "
     "o:t@KAFKAUSERS_ACLS_OPERATION|pattern, p:t@KAFKAUSERS_ACLS_RESOURCE_PATTERN_TYPE|hosts, "
     "h:t@KAFKAUSERS_ACLS_HOSTS|json:s@KAFKAUSERS_ARG_JSON|trace:t=off@ARG_TRACE"},
};

// One flag of a row after parsing. kind has no initial value and is set by ParseExpectedFlag;
// default_text stays empty when the row gives no default.
struct ExpectedFlag {
  std::string name;
  cli::FlagKind kind;
  std::string default_text;
  bool hidden = false;
  std::string usage_id;
};

// Reads a flag from the outside in. "version, v:t=1.0.0@SCHEMA_ARG_VERSION_OPTIONAL" is cut at '@'
// into the usage id and "version, v:t=1.0.0", then at ':' into the name and "t=1.0.0", then at '='
// into kind t and default 1.0.0. The text must have at least a name and a kind, because parts[1]
// is read for every flag.
ExpectedFlag ParseExpectedFlag(const std::string& text) {
  ExpectedFlag flag;
  // The first '@' counts, so neither a name nor a default may contain one. Without any '@', at is
  // npos, at + 1 wraps to 0 and the whole text becomes the usage id.
  size_t at = text.find('@');
  flag.usage_id = text.substr(at + 1);
  std::vector<std::string> parts = Split(text.substr(0, at), ":");
  flag.name = parts[0];
  std::vector<std::string> kind = Split(parts[1], "=");
  // Only the piece up to a second '=' is kept, and ':' has already been used as a separator, so a
  // default can contain neither.
  if (kind.size() > 1) flag.default_text = kind[1];
  // The last branch takes l and every other letter, so a mistyped kind is read as a text list and
  // shows up in the test as a kind mismatch, unless the flag really is a list.
  flag.kind = kind[0] == "t"   ? cli::FlagKind::kText
              : kind[0] == "s" ? cli::FlagKind::kSwitch
              : kind[0] == "i" ? cli::FlagKind::kInt
                               : cli::FlagKind::kTextList;
  // hidden is the third part, as in "json:s:hidden@CONNECTOR_VEXA_JSON_FLAG"; any other word there
  // leaves the flag visible.
  flag.hidden = parts.size() > 2 && parts[2] == "hidden";
  return flag;
}

TEST(CommandTableTest, FortySevenCommandsInHelpOrder) {
  std::vector<cli::Command> commands = GetCLICommands("kubectl");
  // Both sizes are asserted before the loop because it indexes kExpected with positions from
  // commands; a shorter array would be read past its end.
  ASSERT_EQ(commands.size(), 47u);
  ASSERT_EQ(std::size(kExpected), 47u);
  std::set<std::string> names;
  const TemplateArgs cli_args = {{"CLI", "kubectl"}};
  for (size_t i = 0; i < commands.size(); ++i) {
    const cli::Command& command = commands[i];
    const ExpectedCommand& expected = kExpected[i];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(command.name, expected.name);
    EXPECT_TRUE(names.insert(command.name).second) << "duplicate command name";
    EXPECT_TRUE(command.aliases.empty());
    EXPECT_EQ(command.category, "vn");
    EXPECT_EQ(command.description, T(expected.description_id));
    EXPECT_EQ(command.usage, T(expected.usage_id, cli_args));
    EXPECT_EQ(command.help_flag, expected.help_flag);
    // completion may be empty, so only its presence is compared; which function it holds is not
    // looked at.
    EXPECT_EQ(static_cast<bool>(command.completion), expected.completion);
    EXPECT_FALSE(command.hidden);
    // The table comes without actions; whoever runs the commands has to set them, as Complete does
    // in the completion tests.
    EXPECT_FALSE(command.action);

    std::vector<std::string> expected_flags = Split(expected.flags, "|");
    // Stops the test rather than going on, since expected_flags[j] below relies on equal lengths.
    ASSERT_EQ(command.flags.size(), expected_flags.size());
    // New for each command: n may mean namespace in init and name in topic, but within one command
    // it must be unique.
    std::set<std::string> flag_names;
    for (size_t j = 0; j < command.flags.size(); ++j) {
      const cli::Flag& flag = command.flags[j];
      ExpectedFlag want = ParseExpectedFlag(expected_flags[j]);
      SCOPED_TRACE(want.name);
      EXPECT_EQ(flag.name, want.name);
      EXPECT_EQ(flag.kind, want.kind);
      // Integer rows such as "broker, b:i" have no '=' part, so default_text must be empty there;
      // the number itself is not part of the row format.
      EXPECT_EQ(flag.default_text, want.default_text);
      EXPECT_EQ(flag.hidden, want.hidden);
      // Long and short names go into the same set, so two flags claiming the same letter are
      // caught as well as a repeated long name. schema-modify, for instance, has d for disable and
      // p for deprecate.
      for (const std::string& part : flag.Names()) {
        EXPECT_TRUE(flag_names.insert(part).second) << "duplicate flag name " << part;
      }
      // FIXED is not a message id. Everything but the usage has been checked by now, and the text
      // itself is compared literally in FixedUsageAndHostNameInFlagTexts.
      if (want.usage_id == "FIXED") continue;
      // A copy for each flag, so that ConfigKeys set for one does not carry over to the next.
      TemplateArgs args = cli_args;
      // The create and update lists hold the same keys in a different order, so each message needs
      // its own list to match.
      if (want.usage_id == "TOPIC_ARG_CONFIG") {
        args["ConfigKeys"] = UsageConfigKeys(TopicCreateConfigKeys());
      } else if (want.usage_id == "TOPIC-UPDATE_ARG_CONFIG") {
        args["ConfigKeys"] = UsageConfigKeys(TopicUpdateConfigKeys());
      }
      EXPECT_EQ(flag.usage, T(want.usage_id, args));
    }
  }
}

// The name is compared exactly, including case, and a host without commands gives an empty table,
// not an error.
TEST(CommandTableTest, OnlyKubectlHasCommands) {
  EXPECT_TRUE(GetCLICommands("orbctl").empty());
  EXPECT_TRUE(GetCLICommands("Kubectl").empty());
  EXPECT_TRUE(GetCLICommands("").empty());
}

TEST(CommandTableTest, FixedUsageAndHostNameInFlagTexts) {
  // Kept in a local because ca_cert refers to an element inside it.
  std::vector<cli::Command> commands = GetCLICommands("kubectl");
  // init is first in the table and this flag is its last, as in kExpected; moving either breaks
  // the lookup.
  const cli::Flag& ca_cert = commands[0].flags.back();
  EXPECT_EQ(ca_cert.name, "device-oidc-ca-cert");
  EXPECT_EQ(ca_cert.usage,
            "Location of the certificate to be used for establishing a TLS connection with the "
            "OIDC server");
  // "<no value>" is what Go-style templates print for a parameter that was not passed. Finding it
  // in a help text means that a message asks for something the table did not supply.
  for (const cli::Command& command : commands) {
    for (const cli::Flag& flag : command.flags) {
      EXPECT_EQ(flag.usage.str().find("<no value>"), std::string::npos)
          << command.name << " " << flag.name;
    }
    EXPECT_EQ(command.usage.str().find("<no value>"), std::string::npos) << command.name;
  }
}

TEST(ConfigKeysTest, ListsAndTheirHelpForm) {
  ASSERT_EQ(TopicCreateConfigKeys().size(), 29u);
  ASSERT_EQ(TopicUpdateConfigKeys().size(), 29u);
  // begin and end come from two separate calls, so the function has to hand out the same storage
  // each time. The sets hold views, not copies of the keys.
  std::set<std::string_view> create(TopicCreateConfigKeys().begin(), TopicCreateConfigKeys().end());
  std::set<std::string_view> update(TopicUpdateConfigKeys().begin(), TopicUpdateConfigKeys().end());
  // 29 entries and 29 distinct ones mean no duplicates; with equal sets the same holds for the
  // update list.
  EXPECT_EQ(create.size(), 29u);
  EXPECT_EQ(create, update);
  EXPECT_EQ(TopicCreateConfigKeys().front(), "cleanup.policy");
  EXPECT_EQ(TopicCreateConfigKeys().back(), "local.retention.bytes");
  // The order differs between the lists: local.retention.ms has index 25 here, but is next to
  // last, index 27, in the create list, as the help test below shows.
  EXPECT_EQ(TopicUpdateConfigKeys()[25], "local.retention.ms");
  EXPECT_EQ(TopicUpdateConfigKeys().back(), "remote.log.copy.disable");

  // Each key gets a line break and three tabs in front and nothing after it, so the list can
  // follow directly on a sentence. No keys give no text at all, not an empty line.
  const std::string_view keys[] = {"a.b", "c"};
  EXPECT_EQ(UsageConfigKeys(keys), "\n\t\t\ta.b\n\t\t\tc");
  EXPECT_EQ(UsageConfigKeys({}), "");
}

TEST(ConfigKeysTest, TopicCreateConfigHelpStartsTheKeyListOnANewLine) {
  std::vector<cli::Command> commands = GetCLICommands("kubectl");
  // Index 7 is the position of topic-create in kExpected; the assertion on the name makes a
  // shifted table fail here and not in the text checks.
  const cli::Command& create = commands[7];
  ASSERT_EQ(create.name, "topic-create");
  // config is the fourth flag, after name, partitions and replication-factor.
  const std::string& usage = create.flags[3].usage;
  // The leading line break in the pattern is the point: without it the first key would stand on
  // the same line as the sentence.
  EXPECT_NE(usage.find("\n\t\t\tcleanup.policy\n\t\t\tcompression.type"), std::string::npos)
      << usage;
  // Nothing may follow the last key, not even a line break.
  EXPECT_TRUE(usage.ends_with("\n\t\t\tlocal.retention.ms\n\t\t\tlocal.retention.bytes")) << usage;
}

}  // namespace
}  // namespace vn::commands
