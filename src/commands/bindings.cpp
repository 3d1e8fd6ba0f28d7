/*
 * Joins command names to the functions that carry them out, in one table gathered from the command
 * families. The names have to equal those in the command table, since the name is what links a
 * command's description and flags to its operation. `init` has no row here.
 */
#include "commands/bindings.h"

#include "commands/acls/acls_commands.h"
#include "commands/certificates/certificates_commands.h"
#include "commands/cluster/cluster_commands.h"
#include "commands/connectors/connectors_commands.h"
#include "commands/geo/geo_commands.h"
#include "commands/groups/groups_commands.h"
#include "commands/kafka_users/kafka_users_commands.h"
#include "commands/schemas/schemas_commands.h"
#include "commands/topics/topic_changes_commands.h"
#include "commands/topics/topics_commands.h"

namespace vn::commands {

// The map is built on the first call and shared by later ones, so the returned reference stays
// valid while the program runs. Most rows name a function directly; the two geo-replicator-topics
// rows instead call GeoReplicatorTopicsUpdate while the map is being built and store the operation
// it returns for "ADD" or "REMOVE". The std::less<> comparator lets callers look up a string_view
// without making a std::string. A name entered twice would keep just one of its rows, with no
// error to show it.
const std::map<std::string, Operation, std::less<>>& GetCommandActionBindings() {
  // One row per command: name -> family operation.
  static const std::map<std::string, Operation, std::less<>> bindings = {
      {"cluster", ClusterCmd},
      {"cluster-config", ClusterConfigCmd},
      {"broker", BrokerCmd},
      {"broker-config", BrokerConfigCmd},
      {"topics", TopicsCmd},
      {"topic", TopicCmd},
      {"topic-create", TopicCreateCmd},
      {"topic-delete", TopicDeleteCmd},
      {"topic-update", TopicUpdateCmd},
      {"topic-partitions-set", TopicPartitionsSetCmd},
      {"topic-replicas-set", TopicReplicasSetCmd},
      {"topic-delete-records", TopicDeleteRecordsCmd},
      {"groups", GroupsCmd},
      {"group", GroupCmd},
      {"group-reset", GroupResetCmd},
      {"group-delete", GroupDeleteCmd},
      {"acls", AclsCmd},
      {"kafka-users", KafkaUsersCmd},
      {"kafka-user", KafkaUserCmd},
      {"kafka-user-create", KafkaUserCreateCmd},
      {"kafka-user-delete", KafkaUserDeleteCmd},
      {"kafka-user-acl-add", KafkaUserAclAddCmd},
      {"kafka-user-acl-remove", KafkaUserAclRemoveCmd},
      {"schemas", SchemasCmd},
      {"schema", SchemaCmd},
      {"schema-verify", SchemaVerifyCmd},
      {"schema-add", SchemaAddCmd},
      {"schema-modify", SchemaModifyCmd},
      {"schema-remove", SchemaRemoveCmd},
      {"schemas-export", SchemasExportCmd},
      {"schemas-import", SchemasImportCmd},
      {"geo-clusters", GeoClustersCmd},
      {"geo-cluster", GeoClusterCmd},
      {"geo-cluster-add", GeoClusterAddCmd},
      {"geo-cluster-remove", GeoClusterRemoveCmd},
      {"geo-cluster-connect", GeoClusterConnectCmd},
      {"geo-replicator-create", GeoReplicatorCreateCmd},
      {"geo-replicator-restart", GeoReplicatorRestartCmd},
      {"geo-replicator-pause", GeoReplicatorPauseCmd},
      {"geo-replicator-resume", GeoReplicatorResumeCmd},
      {"geo-replicator-delete", GeoReplicatorDeleteCmd},
      {"geo-replicator-topics-add", GeoReplicatorTopicsUpdate("ADD")},
      {"geo-replicator-topics-remove", GeoReplicatorTopicsUpdate("REMOVE")},
      {"certificates", CertificatesCmd},
      {"connector-config-vexa-sink", ConnectorConfigVexaSinkCmd},
      {"connector-config-vexa-source", ConnectorConfigVexaSourceCmd},
  };
  return bindings;
}

}  // namespace vn::commands
