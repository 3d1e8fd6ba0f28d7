#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;

// A question as the terminal shows it when the answer comes from a pipe: the answer is echoed
// (a bare line break when there is none).
std::string Asked(const std::string& question, const std::string& answer) {
  return question + (answer.empty() ? "\n" : answer);
}
std::string ApiFailure(const std::string& message) {
  return Failure("Varnis API request failed:\n" + message);
}

constexpr char kCreateUsage[] =
    "kubectl vn topic-create [--name] TOPIC_NAME --partitions PARTITIONS --replication-factor "
    "REPLICATION_FACTOR [--config KEY=VALUE[;KEY=VALUE]* ]*";
constexpr char kRule1[] =
    "Cannot enable tiered storage: remote.storage.enable=true` cannot be used with "
    "`cleanup.policy=compact`. Tiered storage is not supported for topics configured with log "
    "compaction enabled.";
constexpr char kRule3[] =
    "Cannot enable tiered storage: `remote.storage.enable=true` cannot be used with "
    "`cleanup.policy=compact`. Tiered storage is not supported for topics configured with log "
    "compaction enabled.";
constexpr char kRule4[] =
    "Cannot disable tiered storage because data is still present in remote storage. To retain "
    "the remote data in a read-only state, set `remote.storage.enable=true` and  "
    "`remote.log.copy.disable=true`.To completely disable tiered storage and remove all remote "
    "data, set `remote.log.delete.on.disable=true` and `remote.storage.enable=false`.";

TEST(TopicCreateTest, SendsTheTopicWithItsSettingsSortedByName) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  const Case cases[] = {
      {{"topic-create", "t1", "-p", "3", "-r", "3", "-c",
        "retention.ms=1000;cleanup.policy=delete"},
       R"({"name":"t1","partition_count":3,"replication_factor":3,"configs":[)"
       R"({"name":"cleanup.policy","value":"delete"},{"name":"retention.ms","value":"1000"}]})"},
      // A later assignment of a key replaces an earlier one; an empty value is left out.
      {{"topic-create", "--name", "t1", "--partitions", "1", "--replication-factor", "2",
        "--config", "segment.ms=5", "-c", "segment.ms=7;retention.bytes="},
       R"({"name":"t1","partition_count":1,"replication_factor":2,"configs":[)"
       R"({"name":"retention.bytes"},{"name":"segment.ms","value":"7"}]})"},
      {{"topic-create", "t1", "-p", "6", "-r", "1"},
       R"({"name":"t1","partition_count":6,"replication_factor":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    f.server.On("POST", "/admin/topics", FakeResponse{201, ""});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Created topic t1\nOK\n");
    EXPECT_THAT(Sent(f.server), ::testing::ElementsAre("POST /admin/topics " + c.body));
  }
}

TEST(TopicCreateTest, RefusalsSendNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"topic-create", "-p", "3", "-r", "3"},
       Failure("Topic name is required. Please specify the topic name, with or without a "
               "preceding '--name' flag.")},
      {{"topic-create", "t1", "-r", "3"},
       Failure(std::string("--partitions is a required flag.\n\n") + kCreateUsage)},
      {{"topic-create", "t1", "-p", "3"},
       Failure(std::string("--replication-factor is a required flag.\n\n") + kCreateUsage)},
      {{"topic-create", "t1", "-p", "0", "-r", "3"},
       Failure("Number of partitions must be a positive integer.")},
      {{"topic-create", "t1", "-p", "3", "-r", "0"},
       Failure("Replication factor must be a positive integer.")},
      {{"topic-create", "t1", "-p", "3", "-r", "3", "-c", "retention.ms"},
       Failure("Parsing configuration option failed.\nretention.ms\n"
               "Configuration value must have format KEY=VALUE.")},
      {{"topic-create", "t1", "-p", "3", "-r", "3", "-c", "retention.ms=1;"},
       Failure("Parsing configuration option failed.\nretention.ms=1;\n"
               "Configuration value must have format KEY=VALUE.")},
      {{"topic-create", "t1", "-p", "3", "-r", "3", "-c", "a=b=c"},
       Failure("Parsing configuration option failed.\na=b=c\n"
               "Configuration value must have format KEY=VALUE.")},
      {{"topic-create", "t1", "-p", "3", "-r", "3", "-c", "segment.ms=1", "-c",
        "retention=5;segment.ms=2"},
       Failure("Parsing configuration option failed.\nretention=5;segment.ms=2\n"
               "Configuration key 'retention' is not valid. See 'kubectl vn help topic-create' "
               "for a list of valid configuration keys.")},
      {{"topic-create", "t1", "-p", "3", "-r", "3", "-c", "Retention.ms=5"},
       Failure("Parsing configuration option failed.\nRetention.ms=5\n"
               "Configuration key 'Retention.ms' is not valid. See 'kubectl vn help "
               "topic-create' for a list of valid configuration keys.")},
      {{"topic-create", "t1", "-p", "3", "-r", "3", "-c",
        "remote.storage.enable=true;cleanup.policy=compact"},
       ApiFailure(kRule1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(f.server.requests().empty());
  }
}

TEST(TopicCreateTest, ServerErrorIsReported) {
  Fixture f;
  f.server.On("POST", "/admin/topics",
              FakeResponse{409, R"({"message":"Topic 't1' already exists."})"});
  RunResult run = f.home.Run({"topic-create", "t1", "-p", "1", "-r", "1"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, ApiFailure("Error response from server. Status code: 409. Topic 't1' "
                                "already exists."));
}

constexpr char kGetT1[] = "GET /ui/topics/t1";

std::string TopicWithConfigs(const std::string& configs) {
  return R"({"name":"t1","partition_count":1,"replication_factor":1,"configs":[)" + configs + "]}";
}

TEST(TopicUpdateTest, ReadsTheTopicThenSendsTheChangesSorted) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
    std::string keys;
  };
  const Case cases[] = {
      {{"topic-update", "t1", "-c", "segment.ms=10;retention.ms=5", "-c", "cleanup.policy=delete"},
       R"({"configs":[{"name":"cleanup.policy","value":"delete"},)"
       R"({"name":"retention.ms","value":"5"},{"name":"segment.ms","value":"10"}]})",
       "[cleanup.policy retention.ms segment.ms]"},
      // Resetting takes the bare key; a value given with it is ignored.
      {{"topic-update", "t1", "-c", "retention.ms", "--default"},
       R"({"configs":[{"name":"retention.ms","reset_to_default":true}]})",
       "[retention.ms]"},
      {{"topic-update", "--name", "t1", "-c", "retention.ms=5", "-d"},
       R"({"configs":[{"name":"retention.ms","reset_to_default":true}]})",
       "[retention.ms]"},
      // With the reset switch no tiered-storage rule applies.
      {{"topic-update", "t1", "-c", "remote.storage.enable=true;cleanup.policy=compact", "-d"},
       R"({"configs":[{"name":"cleanup.policy","reset_to_default":true},)"
       R"({"name":"remote.storage.enable","reset_to_default":true}]})",
       "[cleanup.policy remote.storage.enable]"},
      // Disabling tiered storage while deleting the remote data passes.
      {{"topic-update", "t1", "-c",
        "remote.storage.enable=false;remote.log.delete.on.disable=true"},
       R"({"configs":[{"name":"remote.log.delete.on.disable","value":"true"},)"
       R"({"name":"remote.storage.enable","value":"false"}]})",
       "[remote.log.delete.on.disable remote.storage.enable]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    f.server.On("GET", "/ui/topics/t1",
                FakeResponse{200, TopicWithConfigs(R"({"name":"remote.storage.enable",)"
                                                   R"("value":"true"})")});
    f.server.On("PATCH", "/admin/topics/t1", FakeResponse{200, ""});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Kafka topic configuration updated:\n- Topic name: t1\n"
              "- Updated configurations: " +
                  c.keys + ".\nOK\n");
    EXPECT_THAT(Sent(f.server), ::testing::ElementsAre(kGetT1, "PATCH /admin/topics/t1 " + c.body));
  }
}

TEST(TopicUpdateTest, TieredStorageRulesStopTheUpdateAfterTheRead) {
  struct Case {
    std::string current;  // the topic's configuration entries
    std::string config;   // the --config value
    std::string message;
  };
  const Case cases[] = {
      {"", "remote.storage.enable=true;cleanup.policy=compact", kRule1},
      {R"({"name":"remote.storage.enable","value":"true"})", "cleanup.policy=compact", kRule1},
      {R"({"name":"cleanup.policy","value":"compact"})", "remote.storage.enable=true", kRule3},
      // The first entry of a name is the current value.
      {R"({"name":"cleanup.policy","value":"compact"},{"name":"cleanup.policy","value":"delete"})",
       "remote.storage.enable=true", kRule3},
      {R"({"name":"remote.storage.enable","value":"true"})", "remote.storage.enable=false", kRule4},
      {R"({"name":"remote.storage.enable","value":"true"})",
       "remote.storage.enable=false;remote.log.delete.on.disable=false;"
       "remote.log.copy.disable=true",
       kRule4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current + " / " + c.config);
    Fixture f;
    f.server.On("GET", "/ui/topics/t1", FakeResponse{200, TopicWithConfigs(c.current)});
    RunResult run = f.home.Run({"topic-update", "t1", "-c", c.config});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, ApiFailure(c.message));
    EXPECT_THAT(Sent(f.server), ::testing::ElementsAre(kGetT1));
  }
}

TEST(TopicUpdateTest, FailedReadOfTheTopicDoesNotBlockTheUpdate) {
  struct Case {
    FakeResponse get;
    FakeResponse patch;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      // Without the current settings the compaction rule cannot apply; the server decides.
      {{404, R"({"message":"Topic t1 not found"})"},
       {404, R"({"message":"Topic t1 not found"})"},
       "",
       ApiFailure("Error response from server. Status code: 404. Topic t1 not found")},
      {{500, "not json", "text/plain"},
       {200, ""},
       "Kafka topic configuration updated:\n- Topic name: t1\n"
       "- Updated configurations: [remote.storage.enable].\nOK\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.get.body);
    Fixture f;
    f.server.On("GET", "/ui/topics/t1", c.get);
    f.server.On("PATCH", "/admin/topics/t1", c.patch);
    RunResult run = f.home.Run({"topic-update", "t1", "-c", "remote.storage.enable=true"});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_THAT(Sent(f.server),
                ::testing::ElementsAre(
                    kGetT1, R"(PATCH /admin/topics/t1 {"configs":[{"name":"remote.storage.enable",)"
                            R"("value":"true"}]})"));
  }
}

TEST(TopicUpdateTest, RefusalsSendNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"topic-update", "-c", "retention.ms=1"},
       Failure("Topic name is required. Please specify the topic name, with or without a "
               "preceding '--name' flag.")},
      {{"topic-update", "t1"}, Failure("At least one configuration option is required.")},
      {{"topic-update", "t1", "-c", "retention.ms"},
       Failure("Parsing configuration option failed.\nretention.ms\n"
               "Configuration value must have format KEY=VALUE.")},
      {{"topic-update", "t1", "-c", "retention=5"},
       Failure("Parsing configuration option failed.\nretention=5\n"
               "Configuration key 'retention' is not valid. See 'kubectl vn help topic-update' "
               "for a list of valid configuration keys.")},
      {{"topic-update", "t1", "-c", "retention", "--default"},
       Failure("Parsing configuration option failed.\nretention\n"
               "Configuration key 'retention' is not valid. See 'kubectl vn help topic-update' "
               "for a list of valid configuration keys.")},
  };
  for (const Case& c : cases) ExpectRefused(c.args, c.err);
}

TEST(TopicUpdateTest, UpdatedKeysAreBrightMagentaAndBoldWithColours) {
  Fixture f;
  f.server.On("GET", "/ui/topics/t1", FakeResponse{200, TopicWithConfigs("")});
  f.server.On("PATCH", "/admin/topics/t1", FakeResponse{200, ""});
  RunResult run = f.home.Run({"topic-update", "t1", "-c", "segment.ms=1;retention.ms=2"}, "",
                             {{"NIMBRA_COLOR", "true"}});
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, HasSubstr("- Topic name: \x1b[36;1mt1\x1b[0m\n"
                                 "- Updated configurations: "
                                 "\x1b[95;1m[retention.ms segment.ms]\x1b[0m.\n"));
}

TEST(TopicDeleteTest, ConfirmationDecides) {
  struct Case {
    std::vector<std::string> args;
    std::string answer;
    bool deleted;
  };
  const Case cases[] = {
      {{"topic-delete", "t1"}, "y\n", true},
      {{"topic-delete", "--name", "t1"}, "yes\n", true},
      {{"topic-delete", "t1"}, "n\n", false},
      {{"topic-delete", "t1"}, "\n", false},
      {{"topic-delete", "t1"}, "", false},  // no answer at all
      {{"topic-delete", "t1", "--force"}, "", true},
      {{"topic-delete", "t1", "-f"}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.answer);
    Fixture f;
    f.server.On("DELETE", "/admin/topics/t1", FakeResponse{202, ""});
    RunResult run = f.home.Run(c.args, c.answer);
    bool forced = c.args.back() == "--force" || c.args.back() == "-f";
    std::string question = forced ? "" : Asked("Really delete topic 't1'? [y/N]> ", c.answer);
    if (c.deleted) {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, question + "Topic t1 deleted successfully\nOK\n");
      EXPECT_THAT(Sent(f.server), ::testing::ElementsAre("DELETE /admin/topics/t1"));
    } else {
      EXPECT_EQ(run.out, question);
      EXPECT_EQ(run.err, "Delete canceled\n");
      EXPECT_TRUE(f.server.requests().empty());
    }
  }
}

TEST(TopicDeleteTest, NameIsEscapedAsOnePathSegment) {
  Fixture f;
  f.server.On("DELETE", "/admin/topics/a%2Fb%20c", FakeResponse{200, ""});
  RunResult run = f.home.Run({"topic-delete", "a/b c", "-f"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "Topic a/b c deleted successfully\nOK\n");
  EXPECT_THAT(Sent(f.server), ::testing::ElementsAre("DELETE /admin/topics/a%2Fb%20c"));
}

TEST(TopicPartitionsSetTest, SendsCountAndAssignmentsLeaderFirst) {
  struct Case {
    std::vector<std::string> args;
    std::string count;
    std::string body;
  };
  const Case cases[] = {
      {{"topic-partitions-set", "t1", "-p", "6"}, "6", R"({"new_total_partition_count":6})"},
      {{"topic-partitions-set", "t1", "-p", "6", "-a", "1=0:1:2;2=1"},
       "6",
       R"({"new_total_partition_count":6,"replica_assignments":[)"
       R"({"id":1,"brokers":{"leader":0,"replicas":[1,2]}},)"
       R"({"id":2,"brokers":{"leader":1,"replicas":[]}}]})"},
      // Several options; a later assignment of a partition replaces an earlier one.
      {{"topic-partitions-set", "--name", "t1", "--partitions", "4", "--replica-assignment",
        "3=2:1", "-a", "0=+1;3=-1:0"},
       "4",
       R"({"new_total_partition_count":4,"replica_assignments":[)"
       R"({"id":0,"brokers":{"leader":1,"replicas":[]}},)"
       R"({"id":3,"brokers":{"leader":-1,"replicas":[0]}}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    f.server.On("PATCH", "/admin/topics/t1", FakeResponse{200, ""});
    RunResult run = f.home.Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Kafka topic partitions updated:\n- Topic name: t1\n"
              "- Updated partition count: " +
                  c.count + "\nOK\n");
    EXPECT_THAT(Sent(f.server), ::testing::ElementsAre("PATCH /admin/topics/t1 " + c.body));
  }
}

TEST(TopicPartitionsSetTest, RefusalsSendNothing) {
  const std::string parse_error = Failure(
      "A replica assignment could not be parsed. An assignment should be in the form "
      "'PARTITION_ID=BROKER_ID:BROKER_ID:...' where all partition ids and broker ids are "
      "integers");
  const std::string count_error = Failure(
      "The number of partitions is required. Please provide a partition value greater "
      "than 0 with a preceding '-p' or '--partitions' flag.");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"topic-partitions-set", "-p", "2"},
       Failure("Topic name is required. Please specify the topic name, with or without a "
               "preceding '--name' flag.")},
      {{"topic-partitions-set", "t1", "-a", "1="}, count_error},  // before any parsing
      {{"topic-partitions-set", "t1", "-p", "0"}, count_error},
      {{"topic-partitions-set", "t1", "-p", "6", "-a", "1="}, parse_error},
      {{"topic-partitions-set", "t1", "-p", "6", "-a", "1:0"}, parse_error},
      {{"topic-partitions-set", "t1", "-p", "6", "-a", "x=0"}, parse_error},
      {{"topic-partitions-set", "t1", "-p", "6", "-a", "1=0:b"}, parse_error},
      {{"topic-partitions-set", "t1", "-p", "6", "-a", "1=0=2"}, parse_error},
      {{"topic-partitions-set", "t1", "-p", "6", "-a", "1=0;"}, parse_error},
      {{"topic-partitions-set", "t1", "-p", "6", "-a", "1=0::2"}, parse_error},
  };
  for (const Case& c : cases) ExpectRefused(c.args, c.err);
}

TEST(TopicReplicasSetTest, SendsTheReplicaCount) {
  Fixture f;
  f.server.On("PATCH", "/admin/topics/t1/replicas", FakeResponse{202, ""});
  RunResult run = f.home.Run({"topic-replicas-set", "t1", "-r", "3"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "Your request to set topic replicas for the topic t1 has been submitted. Run "
            "`kubectl vn topics` to view the updated replica count.\nOK\n");
  EXPECT_THAT(Sent(f.server), ::testing::ElementsAre(
                                  R"(PATCH /admin/topics/t1/replicas {"new_total_replicas":3})"));
}

TEST(TopicReplicasSetTest, MissingOrNonPositiveCountIsRefused) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"topic-replicas-set", "t1"}, {"topic-replicas-set", "t1", "-r", "0"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Fixture f;
    RunResult run = f.home.Run(args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Failure("The number of replicas is required. Please provide a replica "
                               "value greater than 0 with a preceding '-r' or '--replicas' "
                               "flag."));
    EXPECT_TRUE(f.server.requests().empty());
  }
}

TEST(TopicDeleteRecordsTest, SendsOffsetsInPartitionOrderAfterConfirmation) {
  struct Case {
    std::vector<std::string> args;
    std::string answer;
    std::string body;
  };
  const Case cases[] = {
      {{"topic-delete-records", "t1", "-p", "0:100;1:50", "-p", "0:200", "--force"},
       "",
       R"({"records_to_delete":[{"partition":0,"before_offset":200},)"
       R"({"partition":1,"before_offset":50}]})"},
      {{"topic-delete-records", "t1", "--partition-offset", "10:5;2:7"},
       "y\n",
       R"({"records_to_delete":[{"partition":2,"before_offset":7},)"
       R"({"partition":10,"before_offset":5}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Fixture f;
    f.server.On("DELETE", "/admin/topics/t1/records", FakeResponse{200, ""});
    RunResult run = f.home.Run(c.args, c.answer);
    EXPECT_EQ(run.err, "");
    std::string question =
        c.answer.empty() ? "" : Asked("Really delete records from topic 't1'? [y/N]> ", c.answer);
    EXPECT_EQ(run.out, question + "Deleted records on topic t1\nOK\n");
    EXPECT_THAT(Sent(f.server),
                ::testing::ElementsAre("DELETE /admin/topics/t1/records " + c.body));
  }
}

TEST(TopicDeleteRecordsTest, RefusalsAndNoSendNothing) {
  const std::string format_tail =
      "\nPartition-offset value must have format PARTITION:OFFSET or PARTITION1:OFFSET1;"
      "PARTITION2:OFFSET2;PARTITION3:OFFSET3 where each PARTITION and OFFSET is an integer value.";
  struct Case {
    std::vector<std::string> args;
    std::string answer;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"topic-delete-records", "t1"},
       "",
       "",
       Failure("Partition-offset option is required. Please specify with a preceding '-p' or "
               "'--partition-offset' flag.")},
      {{"topic-delete-records", "t1", "-p", "0-100"},
       "",
       "",
       Failure("Parsing partition-offset option failed.\n[0-100]" + format_tail)},
      {{"topic-delete-records", "t1", "-p", "0:1", "-p", "1:x;2:3", "-f"},
       "",
       "",
       Failure("Parsing partition-offset option failed.\n[0:1 1:x;2:3]" + format_tail)},
      {{"topic-delete-records", "t1", "-p", "0:1:2"},
       "",
       "",
       Failure("Parsing partition-offset option failed.\n[0:1:2]" + format_tail)},
      {{"topic-delete-records", "t1", "-p", "0:1"},
       "n\n",
       "Really delete records from topic 't1'? [y/N]> n\n",
       "Delete records canceled\n"},
  };
  for (const Case& c : cases) ExpectRefused(c.args, c.err, c.out, c.answer);
}

TEST(TopicCommandsTest, CompleteTopicNamesForTheNameFlag) {
  for (const std::string command : {"topic-delete", "topic-update", "topic-partitions-set",
                                    "topic-replicas-set", "topic-delete-records"}) {
    SCOPED_TRACE(command);
    Fixture f;
    f.server.On("GET", "/ui/topics", FakeResponse{200, R"([{"name":"my-a"},{"name":"my-b"}])"});
    RunResult run = f.home.Run({command, "--name", "my", "--autocomplete"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "my-a my-b ");
    EXPECT_THAT(Sent(f.server),
                ::testing::ElementsAre("GET /ui/topics?mode=cli&topic_filter=my%2A"));
  }
}

}  // namespace
}  // namespace vn::testing
