/*
 * Reads JSON text into each API record, writes the record out again and compares the result with
 * an expected text. ReadAndWritten does the round trip for one type, and the table in the test
 * pairs an instantiation of it with an input and the exact output. A failure while reading is
 * turned into text too, so good and bad inputs share the same table and the same comparison. A
 * change to a record's members, their order or the rule for leaving one out shows up here as a
 * differing string.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "api/models/acl.h"
#include "api/models/broker.h"
#include "api/models/cluster.h"
#include "api/models/config_detail.h"
#include "api/models/geo_cluster.h"
#include "api/models/group.h"
#include "api/models/kafka_user.h"
#include "api/models/topic.h"

namespace vn::api {
namespace {

// `json` read as a T and written again, or the text of the failure reading it.
template <typename T>
std::string ReadAndWritten(std::string_view json) {
  // Parsing, conversion to T and writing all sit in one try block, so a JSON exception from any of
  // these steps ends up in the result. A typing mistake in a table's input would therefore appear
  // as a parse error in the comparison, not as a crash of the test.
  try {
    // The writing side uses ordered_json because it keeps members in the order in which they were
    // added. The plain json type sorts them by name, which would turn {"id":0,"host":"","port":0}
    // into host, id, port and hide a changed order. Reading can use the plain type, since the
    // order of the input has no effect on the record. Calling dump() without an indent gives
    // compact text, the form the expected strings are written in.
    return nlohmann::ordered_json(nlohmann::json::parse(json).get<T>()).dump();
  } catch (const nlohmann::json::exception& e) {
    // The text includes the library's own prefix with the exception's name and number, as in the
    // row where an Acl's resource is the string "x". That row therefore depends on the library's
    // wording. Exceptions of other kinds are not caught here and fail the test through the
    // framework.
    return e.what();
  }
}

// Each record read from an answer and written back: which members are always written, which are
// left out when empty, in which order, and what a member of the wrong type says.
TEST(ModelRecordsTest, ReadAndWrittenBack) {
  // The inputs and expected texts are views of string literals, which live as long as the program,
  // so the table owns no text.
  struct Case {
    // A pointer to one instantiation of ReadAndWritten. The type T does not appear in its
    // signature, which lets rows for different records stand in the same array.
    std::string (*read_and_written)(std::string_view);
    // Inputs may carry null or members unknown to the record. A null counts like an absent member:
    // "partition_count":null reads as 0, "status":null as a status with an empty state, and
    // "acls":null as an empty list. The unknown "x":1 given to TopicStatus is dropped and does not
    // come back.
    std::string_view json;
    // Either compact JSON or the text of an exception. Members that may be left out disappear when
    // they are empty, zero or false: a TopicDetail with is_internal false, partition_count 0 and
    // no summaries shrinks to its name and configs. The list "configs":[{}] stays, because it has
    // one element even though that element is empty. Other members are written whatever they hold,
    // such as a Broker's id of 0 or an Acl's resource, which appears as null when unset.
    std::string_view written;
  };
  // The first rows read {} into each record and so pin its defaults and its required members. The
  // later ones fill the members in, or give empty values and nulls. PartitionSummary has two
  // similar pairs that must not be merged: partition_id 1 and id 4 come back separately, as do
  // inSyncReplicas [2] and in_sync_replicas [1]. A summary inside a TopicDetail that gives only id
  // and in_sync_replicas gets partition_id 0 and an empty inSyncReplicas. A new record needs a row
  // of each kind.
  const Case cases[] = {
      {ReadAndWritten<TopicStatus>, R"({})", R"({"state":""})"},
      {ReadAndWritten<TopicInfo>, R"({})",
       R"({"name":"","partition_count":0,"replication_factor":0,"status":{"state":""}})"},
      {ReadAndWritten<PartitionSummary>, R"({})",
       R"({"topic_name":"","partition_id":0,"leader":0,"replicas":[],"inSyncReplicas":[],"id":0,"in_sync_replicas":[]})"},
      {ReadAndWritten<TopicDetail>, R"({})", R"({"name":""})"},
      {ReadAndWritten<ConfigDetail>, R"({})", R"({})"},
      {ReadAndWritten<Broker>, R"({})", R"({"id":0,"host":"","port":0})"},
      {ReadAndWritten<BrokerDetail>, R"({})", R"({"id":0,"host":"","port":0})"},
      {ReadAndWritten<ClusterDetail>, R"({})", R"({})"},
      {ReadAndWritten<Assignment>, R"({})", R"({"topic":"","partition":0})"},
      {ReadAndWritten<Member>, R"({})", R"({"assignments":[]})"},
      {ReadAndWritten<Offset>, R"({})",
       R"({"topic":"","partition":0,"current_offset":0,"end_offset":0})"},
      {ReadAndWritten<GroupDetail>, R"({})",
       R"({"group_id":"","state":"","members":[],"offsets":[]})"},
      {ReadAndWritten<GroupOffsetUpdate>, R"({})", R"({})"},
      {ReadAndWritten<GroupOffsetResult>, R"({})", R"({"topic":"","partition":0,"offset":0})"},
      {ReadAndWritten<ResourcePattern>, R"({})",
       R"({"resource_type":"","name":"","pattern_type":""})"},
      {ReadAndWritten<AccessControlEntry>, R"({})",
       R"({"principal":"","host":"","operation":"","permission_type":""})"},
      {ReadAndWritten<ACLBinding>, R"({})",
       R"({"pattern":{"resource_type":"","name":"","pattern_type":""},"entry":{"principal":"","host":"","operation":"","permission_type":""}})"},
      {ReadAndWritten<GeoReplicatorTopicDetail>, R"({})", R"({})"},
      {ReadAndWritten<GeoReplicatorDetail>, R"({})", R"({})"},
      {ReadAndWritten<GeoClusterDetail>, R"({})", R"({})"},
      {ReadAndWritten<Resource>, R"({})", R"({"name":"","patternType":"","type":""})"},
      {ReadAndWritten<Acl>, R"({})", R"({"host":"","resource":null})"},
      {ReadAndWritten<Authorization>, R"({})", R"({"type":"","acls":[]})"},
      {ReadAndWritten<TopicStatus>, R"({"state":"ok","message":"m","x":1})",
       R"({"state":"ok","message":"m"})"},
      {ReadAndWritten<TopicStatus>, R"({"state":"","message":""})", R"({"state":""})"},
      {ReadAndWritten<TopicInfo>,
       R"({"name":"t","partition_count":3,"replication_factor":2,"status":{"state":"s","message":"m"}})",
       R"({"name":"t","partition_count":3,"replication_factor":2,"status":{"state":"s","message":"m"}})"},
      {ReadAndWritten<TopicInfo>, R"({"name":"t","partition_count":null,"status":null})",
       R"({"name":"t","partition_count":0,"replication_factor":0,"status":{"state":""}})"},
      {ReadAndWritten<PartitionSummary>,
       R"({"topic_name":"t","partition_id":1,"leader":2,"replicas":[1,2],"inSyncReplicas":[2],"id":4,"in_sync_replicas":[1]})",
       R"({"topic_name":"t","partition_id":1,"leader":2,"replicas":[1,2],"inSyncReplicas":[2],"id":4,"in_sync_replicas":[1]})"},
      {ReadAndWritten<TopicDetail>,
       R"({"name":"t","is_internal":true,"partition_count":1,"replication_factor":3,"partition_summaries":[{"id":0,"leader":1,"replicas":[1,2,3],"in_sync_replicas":[1,2,3]}],"configs":[{"name":"cleanup.policy","value":"compact","source":"s","is_default":true,"is_sensitive":true,"is_read_only":true}]})",
       R"({"name":"t","is_internal":true,"partition_count":1,"replication_factor":3,"partition_summaries":[{"topic_name":"","partition_id":0,"leader":1,"replicas":[1,2,3],"inSyncReplicas":[],"id":0,"in_sync_replicas":[1,2,3]}],"configs":[{"name":"cleanup.policy","value":"compact","source":"s","is_default":true,"is_sensitive":true,"is_read_only":true}]})"},
      {ReadAndWritten<TopicDetail>,
       R"({"name":"","is_internal":false,"partition_count":0,"partition_summaries":[],"configs":[{}]})",
       R"({"name":"","configs":[{}]})"},
      {ReadAndWritten<ConfigDetail>,
       R"({"name":"a","value":"b","source":"c","is_default":true,"is_sensitive":false,"is_read_only":true})",
       R"({"name":"a","value":"b","source":"c","is_default":true,"is_read_only":true})"},
      {ReadAndWritten<Broker>, R"({"id":1,"host":"h","port":9092,"rack":"r"})",
       R"({"id":1,"host":"h","port":9092,"rack":"r"})"},
      {ReadAndWritten<Broker>, R"({"id":1,"host":"h","port":9092,"rack":""})",
       R"({"id":1,"host":"h","port":9092})"},
      {ReadAndWritten<BrokerDetail>,
       R"({"id":1,"host":"h","port":9092,"rack":"r","configs":[{"name":"a","value":"b"}]})",
       R"({"id":1,"host":"h","port":9092,"rack":"r","configs":[{"name":"a","value":"b"}]})"},
      {ReadAndWritten<BrokerDetail>, R"({"id":0,"configs":[]})", R"({"id":0,"host":"","port":0})"},
      {ReadAndWritten<ClusterDetail>,
       R"({"id":"c","controller":{"id":1,"host":"h","port":2},"brokers":[{"id":1,"host":"h","port":2,"rack":"r"}],"configs":[{"name":"n"}]})",
       R"({"id":"c","controller":{"id":1,"host":"h","port":2},"brokers":[{"id":1,"host":"h","port":2,"rack":"r"}],"configs":[{"name":"n"}]})"},
      {ReadAndWritten<Assignment>, R"({"topic":"t","partition":3})",
       R"({"topic":"t","partition":3})"},
      {ReadAndWritten<Member>,
       R"({"consumer_id":"c","client_id":"k","host":"h","assignments":[{"topic":"t","partition":1}]})",
       R"({"consumer_id":"c","client_id":"k","host":"h","assignments":[{"topic":"t","partition":1}]})"},
      {ReadAndWritten<Offset>, R"({"topic":"t","partition":1,"current_offset":5,"end_offset":9})",
       R"({"topic":"t","partition":1,"current_offset":5,"end_offset":9})"},
      {ReadAndWritten<GroupDetail>,
       R"({"group_id":"g","state":"Stable","members":[{"consumer_id":"c","assignments":[]}],"offsets":[{"topic":"t","partition":0,"current_offset":1,"end_offset":2}]})",
       R"({"group_id":"g","state":"Stable","members":[{"consumer_id":"c","assignments":[]}],"offsets":[{"topic":"t","partition":0,"current_offset":1,"end_offset":2}]})"},
      {ReadAndWritten<GroupOffsetUpdate>,
       R"({"topic":"t","mode":"earliest","value":"v","execute":true})",
       R"({"topic":"t","mode":"earliest","value":"v","execute":true})"},
      {ReadAndWritten<GroupOffsetResult>, R"({"topic":"t","partition":1,"offset":7})",
       R"({"topic":"t","partition":1,"offset":7})"},
      {ReadAndWritten<ResourcePattern>,
       R"({"resource_type":"TOPIC","name":"n","pattern_type":"LITERAL"})",
       R"({"resource_type":"TOPIC","name":"n","pattern_type":"LITERAL"})"},
      {ReadAndWritten<AccessControlEntry>,
       R"({"principal":"User:a","host":"*","operation":"READ","permission_type":"ALLOW"})",
       R"({"principal":"User:a","host":"*","operation":"READ","permission_type":"ALLOW"})"},
      {ReadAndWritten<ACLBinding>,
       R"({"pattern":{"resource_type":"TOPIC","name":"n","pattern_type":"LITERAL"},"entry":{"principal":"p","host":"*","operation":"ALL","permission_type":"DENY"}})",
       R"({"pattern":{"resource_type":"TOPIC","name":"n","pattern_type":"LITERAL"},"entry":{"principal":"p","host":"*","operation":"ALL","permission_type":"DENY"}})"},
      {ReadAndWritten<GeoReplicatorTopicDetail>,
       R"({"origin_topic_name":"a","destination_topic_name":"b"})",
       R"({"origin_topic_name":"a","destination_topic_name":"b"})"},
      {ReadAndWritten<GeoReplicatorDetail>,
       R"({"name":"r","status":"running","origin_bootstrap_servers":"s:1","topics":[{"origin_topic_name":"a"}]})",
       R"({"name":"r","status":"running","origin_bootstrap_servers":"s:1","topics":[{"origin_topic_name":"a"}]})"},
      {ReadAndWritten<GeoClusterDetail>,
       R"({"name":"c","id":"i","api_address":"https://x","skip_ssl_validation":true,"georeplicators":[{"name":"r"}]})",
       R"({"name":"c","id":"i","api_address":"https://x","skip_ssl_validation":true,"georeplicators":[{"name":"r"}]})"},
      {ReadAndWritten<Resource>, R"({"name":"n","patternType":"PREFIXED","type":"topic"})",
       R"({"name":"n","patternType":"PREFIXED","type":"topic"})"},
      {ReadAndWritten<Acl>,
       R"({"host":"*","operation":"read","operations":["a","b"],"resource":{"name":"n","patternType":"p","type":"t"}})",
       R"({"host":"*","operation":"read","operations":["a","b"],"resource":{"name":"n","patternType":"p","type":"t"}})"},
      {ReadAndWritten<Acl>, R"({"host":"*","operation":"","operations":[],"resource":null})",
       R"({"host":"*","resource":null})"},
      {ReadAndWritten<Acl>, R"({"host":"*","resource":"x"})",
       R"([json.exception.type_error.302] type must be object, but is string)"},
      {ReadAndWritten<Authorization>,
       R"({"type":"simple","acls":[{"host":"*","operation":"read"},{"host":"h","operations":["x"],"resource":{"name":"n"}}]})",
       R"({"type":"simple","acls":[{"host":"*","operation":"read","resource":null},{"host":"h","operations":["x"],"resource":{"name":"n","patternType":"","type":""}}]})"},
      {ReadAndWritten<Authorization>, R"({"type":"simple","acls":[]})",
       R"({"type":"simple","acls":[]})"},
      {ReadAndWritten<Authorization>, R"({"acls":null})", R"({"type":"","acls":[]})"},
  };
  for (const Case& c : cases) {
    // Several rows share the input {}, so the trace alone does not tell which record failed; the
    // expected text printed with it narrows that down.
    SCOPED_TRACE(c.json);
    // The comparison is of text, not of JSON values, so member order and spacing count. EXPECT
    // lets the remaining rows run after a mismatch, which shows in one run how many records a
    // change affects.
    EXPECT_EQ(c.read_and_written(c.json), c.written);
  }
}

}  // namespace
}  // namespace vn::api
