// Every command's checks of its own flags and arguments, run in-process: each refusal prints
// its failure and sends nothing. The end-to-end tests keep what needs a process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/command_runner.h"
#include "fakes/recording_transport.h"

namespace vn::commands {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The directory and the runner, with its plugin store, live for the whole suite, while the answer,
// transport and client belong to one test. A setting changed through the store therefore outlasts
// the test that changed it, and the tests that switch the kind of instance or the login type set
// it back at their end.
class CommandChecksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's directory.
    home_ = new std::string(std::filesystem::temp_directory_path() /
                            ("vn-command-checks-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*home_);
    runner_ = new fakes::CommandRunner(*home_);
  }
  static void TearDownTestSuite() {
    // The runner goes before the directory it was given, and the path string goes last because
    // remove_all still reads it.
    delete runner_;
    std::filesystem::remove_all(*home_);
    delete home_;
  }

  // Runs `args` against an admin API that records what it is sent.
  fakes::CommandRun Run(const std::vector<std::string>& args) {
    // Each run gets a new transport, so Sent() covers the latest run alone and counts start again
    // from zero. The raw pointer is taken before the move, since the unique_ptr is empty
    // afterwards.
    auto transport = std::make_unique<fakes::RecordingTransport>(answer_);
    transport_ = transport.get();
    api_ = fakes::ApiClientOver(std::move(transport));
    return runner_->Run(args, *api_, "n\n");
  }
  // Needs an earlier Run in the same test, as transport_ is null until then. The next Run replaces
  // the client and the transport, so a reference from here must not be kept across it.
  const std::vector<rest::HttpRequest>& Sent() const { return transport_->requests(); }

  static std::string* home_;
  static fakes::CommandRunner* runner_;
  // A test changes this before calling Run, which hands it to the new transport; it then serves
  // for each later run until it is changed again.
  fakes::CannedAnswer answer_;
  // Not owned: ownership passed to the client made in Run.
  fakes::RecordingTransport* transport_ = nullptr;
  std::unique_ptr<api::APIClient> api_;
};

std::string* CommandChecksTest::home_ = nullptr;
fakes::CommandRunner* CommandChecksTest::runner_ = nullptr;

// One row of a refusal table. The first argument is the command's name, which the help check uses,
// so args must not be empty.
struct Refusal {
  std::vector<std::string> args;
  std::string failure;  // the text after "FAILED"
  bool shows_help = false;
};

// A sink connector configuration with every required setting, then `more`.
std::vector<std::string> SinkArgs(const std::vector<std::string>& more) {
  // The command name comes first and `more` goes at the end, so SinkArgs({"--format", "xml"})
  // gives the 11 entries here and then 2 more. With the required settings present, a failure can
  // come only from what the caller added.
  std::vector<std::string> args = {"connector-config-vexa-sink",
                                   "--topics",
                                   "t",
                                   "--vexa-queue-manager",
                                   "QM",
                                   "--vexa-connection-name-list",
                                   "h(1)",
                                   "--vexa-channel",
                                   "C",
                                   "--vexa-queue",
                                   "Q"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Used for traces only. Arguments are not quoted, so an empty one shows as nothing but an extra
// space: {"schema-remove", ""} ends in two spaces.
std::string Line(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += arg + " ";
  return line;
}

// Runs each row and compares the complete error output. The runner and the counter come in as
// functions because this is no member of the fixture and cannot reach its protected Run and Sent.
// The counter must be called after each run, since every run starts a new record. Its checks are
// all non-fatal, so one bad row does not hide the next ones, and the caller goes on to restore the
// store.
void ExpectRefusals(const std::vector<Refusal>& refusals,
                    const std::function<fakes::CommandRun(const std::vector<std::string>&)>& run,
                    const std::function<std::size_t()>& sent) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(Line(refusal.args));
    fakes::CommandRun result = run(refusal.args);
    // A refusal still exits with 0, so the error text is what tells it from success.
    EXPECT_EQ(result.exit_status, 0);
    // The frame is added here, so a row holds just the words between "FAILED" and the closing
    // blank line. The exact comparison also catches a failure that is printed twice.
    EXPECT_EQ(result.err, "FAILED\n" + refusal.failure + "\n\n");
    if (refusal.shows_help) {
      // Only the start of the help is checked: for {"cluster", "extra"} the output has to begin
      // with "NAME:", a new line and "  cluster - ".
      EXPECT_THAT(result.out, StartsWith("NAME:\n  " + refusal.args.front() + " - "));
    } else {
      EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(sent(), 0u) << "a refusal sends nothing";
  }
}

// Many rows leave out more than one thing and so fix the order of the checks. "topic-create" alone
// asks for the name, and "-p -1" is refused for its value although the replication factor is
// missing too. The same missing group ID shows help for group-delete and group-reset but not for
// group.
TEST_F(CommandChecksTest, RefusalsOfTheClusterTopicAndGroupCommands) {
  const std::string topic_required =
      "Topic name is required. Please specify the topic name, with or without a preceding "
      "'--name' flag.";
  const std::string group_required =
      "Consumer group ID is required. Please specify the consumer group ID, with or without a "
      "preceding '--group' flag.";
  ExpectRefusals(
      {
          {{"cluster", "extra"}, "Incorrect usage.", true},
          {{"groups", "extra"}, "Incorrect usage.", true},
          {{"broker-config"}, "Broker id is required. The value must be 0 or greater."},
          {{"topic"}, topic_required},
          {{"topic-delete"}, topic_required},
          {{"topic-update"}, topic_required},
          {{"topic-create"}, topic_required},
          {{"topic-update", "t"}, "At least one configuration option is required."},
          {{"topic-create", "t", "-p", "-1"}, "Number of partitions must be a positive integer."},
          {{"topic-partitions-set", "t"},
           "The number of partitions is required. Please provide a partition value greater than "
           "0 with a preceding '-p' or '--partitions' flag."},
          {{"topic-replicas-set", "t"},
           "The number of replicas is required. Please provide a replica value greater than 0 "
           "with a preceding '-r' or '--replicas' flag."},
          {{"topic-delete-records", "t"},
           "Partition-offset option is required. Please specify with a preceding '-p' or "
           "'--partition-offset' flag."},
          {{"topic-delete-records", "t", "-p", "x"},
           "Parsing partition-offset option failed.\n[x]\nPartition-offset value must have "
           "format PARTITION:OFFSET or PARTITION1:OFFSET1;PARTITION2:OFFSET2;PARTITION3:OFFSET3 "
           "where each PARTITION and OFFSET is an integer value."},
          {{"group"}, group_required},
          {{"group-delete"}, group_required, true},
          {{"group-reset"}, group_required, true},
          {{"group-reset", "-g", "g", "--mode", "latest"},
           "One of '--topic' or '--all-topics' flags must be specified, but not both.",
           true},
          {{"group-reset", "-g", "g", "-t", "t", "--mode", "sideways"},
           "Mode 'sideways' is incorrect. Use one of 'earliest', 'latest' or 'datetime'.",
           true},
          {{"group-reset", "-g", "g", "-t", "t", "--mode", "datetime", "--value", "2024-01-01"},
           "Datetime value must conform to ISO8601 format 'YYYY-MM-DDTHH:mm:SS.sss[±hh:mm|Z]'.",
           true},
      },
      [this](const std::vector<std::string>& args) { return Run(args); },
      [this] { return Sent().size(); });
}

TEST_F(CommandChecksTest, RefusalsOfTheTopicCommandsFlags) {
  // Follows the failure only when a required flag is missing; a flag with a bad value, such as "-r
  // 0", gets its own text without the usage.
  const std::string usage =
      "\n\nkubectl vn topic-create [--name] TOPIC_NAME --partitions PARTITIONS "
      "--replication-factor REPLICATION_FACTOR [--config KEY=VALUE[;KEY=VALUE]* ]*";
  // Without both numbers, topic-create names --partitions alone; once "-p 1" is there, the next
  // row reaches --replication-factor. For --config the form is checked apart from the key:
  // "retention.ms" has no "=", while "colour=blue" has the right form and fails on its key.
  ExpectRefusals(
      {
          {{"topics", "extra"}, "Incorrect usage.", true},
          {{"topic-create", "t"}, "--partitions is a required flag." + usage},
          {{"topic-create", "t", "-p", "1"}, "--replication-factor is a required flag." + usage},
          {{"topic-create", "t", "-p", "1", "-r", "0"},
           "Replication factor must be a positive integer."},
          {{"topic-create", "t", "-p", "1", "-r", "1", "--config", "retention.ms"},
           "Parsing configuration option failed.\nretention.ms\nConfiguration value must have "
           "format KEY=VALUE."},
          {{"topic-update", "t", "--config", "colour=blue"},
           "Parsing configuration option failed.\ncolour=blue\nConfiguration key 'colour' is not "
           "valid. See 'kubectl vn help topic-update' for a list of valid configuration keys."},
          {{"topic-partitions-set", "t", "-p", "2", "--replica-assignment", "0=a"},
           "A replica assignment could not be parsed. An assignment should be in the form "
           "'PARTITION_ID=BROKER_ID:BROKER_ID:...' where all partition ids and broker ids are "
           "integers"},
      },
      [this](const std::vector<std::string>& args) { return Run(args); },
      [this] { return Sent().size(); });
}

TEST_F(CommandChecksTest, RefusalsOfTheBrokerGroupAndAclCommands) {
  // The same text answers a missing id and one that is not a number, as with "x".
  const std::string broker_required = "Broker id is required. The value must be 0 or greater.";
  auto run = [this](const std::vector<std::string>& args) { return Run(args); };
  auto sent = [this] { return Sent().size(); };
  ExpectRefusals(
      {
          {{"broker"}, broker_required},
          {{"broker", "x"}, broker_required},
          {{"group-reset", "-g", "g", "-t", "t"}, "'--mode' flag is required.", true},
          {{"group-reset", "-g", "g", "--all-topics", "--mode", "datetime"},
           "'--value' flag is required for mode 'datetime'",
           true},
          {{"acls"}, "This command is supported in Varnis v10.0 and later."},
      },
      run, sent);

  config::PluginConfig& store = runner_->Store();
  // With this setting on, acls gets past the version refusal of the table above, and its own
  // checks of arguments and filters can be reached.
  ASSERT_TRUE(store.Set("operator-based", true));
  ExpectRefusals(
      {{{"acls", "extra"}, "Incorrect usage.", true},
       {{"acls", "--topic", "t", "--group", "g"}, "Specify at most one resource type filter."}},
      run, sent);
  // The store is shared by the suite, and other tests, such as the one for the geo commands,
  // expect the refusals of an instance that is not operator-based.
  ASSERT_TRUE(store.Set("operator-based", false));
}

TEST_F(CommandChecksTest, RefusalsOfTheGeoCommands) {
  // Where several flags are missing, the destination is asked for first: a bare
  // geo-replicator-pause names --destination, and with "-d d" the restart, which also lacks a
  // name, asks for --name. "https:/host" has a single slash and so no host part, which makes its
  // format invalid. On this kind of instance geo-cluster-add wants an address and a key and
  // refuses --cluster-connect.
  ExpectRefusals(
      {
          {{"geo-cluster"}, "--destination is a required flag"},
          {{"geo-cluster-remove"}, "--destination is a required flag"},
          {{"geo-cluster-add"}, "--api-address is a required flag."},
          {{"geo-replicator-pause"}, "--destination is a required flag."},
          {{"geo-replicator-create", "-d", "x"}, "--topics is a required flag."},
          {{"geo-replicator-topics-add", "-d", "d", "-n", "n"}, "--topics is a required flag."},
          {{"geo-replicator-create", "-d", "d", "-t", "t", "--from", "middle"},
           "--from must be 'earliest' or 'latest'."},
          {{"geo-replicator-restart", "-d", "d", "-n", "n", "-c", "bogus"},
           "--connector must be 'MirrorSourceConnector' or 'MirrorCheckpointConnector'."},
          {{"geo-replicator-resume", "-n", "n"}, "--destination is a required flag."},
          {{"geo-replicator-restart", "-d", "d"}, "--name is a required flag."},
          {{"geo-replicator-delete", "-d", "d"}, "--name is a required flag."},
          {{"geo-replicator-topics-remove", "-d", "d", "-t", "t"}, "--name is a required flag."},
          {{"geo-replicator-create", "-t", "t"}, "--destination is a required flag."},
          {{"geo-cluster-add", "-r", "https:/host", "-k", "k"},
           "The format of the URL is invalid."},
          {{"geo-cluster-add", "-r", "https://host"},
           "--api-key is a required flag for this cluster."},
          {{"geo-cluster-add", "-r", "https://host", "-k", "k", "-c", "e30="},
           "--cluster-connect is not a supported flag for this cluster."},
          {{"geo-cluster-connect"}, "This command is supported in Varnis v10.0 and later."},
      },
      [this](const std::vector<std::string>& args) { return Run(args); },
      [this] { return Sent().size(); });
}

// On an operator-based instance a destination is added from the connection string only.
TEST_F(CommandChecksTest, RefusalsOfTheGeoCommandsOnAnOperatorBasedInstance) {
  config::PluginConfig& store = runner_->Store();
  // This turns the rules for geo-cluster-add round: the connection string becomes required and the
  // key is refused.
  ASSERT_TRUE(store.Set("operator-based", true));
  // Has no full stop, because one failure goes on with further words and the other ends here and
  // adds its own.
  const std::string rerun =
      "Please rerun 'kubectl vn geo-cluster-connect' on the destination cluster";
  // The last two rows fail at different stages: the first value is refused as an option value,
  // while the second gets past that and is refused for what it contains.
  ExpectRefusals(
      {
          {{"geo-cluster-add"}, "--cluster-connect is a required flag for this cluster."},
          {{"geo-cluster-add", "-c", "e30=", "-k", "k"},
           "--api-key is not a supported flag for this cluster."},
          {{"geo-cluster-add", "-c", "e30=", "-r", "https://host"},
           "--api-key is not a supported flag for this cluster."},
          {{"geo-cluster-add", "-c", "not base64!"},
           "The value for the '--cluster-connect' option is not valid. " + rerun +
               " to generate the connection information."},
          {{"geo-cluster-add", "-c", "bm90IGpzb24="},
           "--cluster-connect did not contain valid connection details. " + rerun + "."},
      },
      [this](const std::vector<std::string>& args) { return Run(args); },
      [this] { return Sent().size(); });
  // Set back for the tests that share this store; a failing row above does not keep the code from
  // getting here.
  ASSERT_TRUE(store.Set("operator-based", false));
}

// A refused request is the command's one failure, after nothing on standard output.
TEST_F(CommandChecksTest, GeoCommandsReportARefusedRequest) {
  // Set once for the loop, since each Run passes the same answer to its new transport.
  answer_.status = 404;
  answer_.body = R"({"message":"no such destination"})";
  // Each row has the flags its command requires, so it passes the command's own checks and reaches
  // the API, unlike the rows of the refusal tables.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"geo-clusters"},
           {"geo-cluster", "-d", "d"},
           {"geo-cluster-remove", "-d", "d"},
           {"geo-cluster-add", "-r", "https://host", "-k", "k"},
           {"geo-replicator-create", "-d", "d", "-t", "t"},
           {"geo-replicator-pause", "-d", "d", "-n", "n"},
           {"geo-replicator-restart", "-d", "d", "-n", "n"},
           {"geo-replicator-delete", "-d", "d", "-n", "n"},
           {"geo-replicator-topics-add", "-d", "d", "-n", "n", "-t", "t"}}) {
    SCOPED_TRACE(Line(args));
    fakes::CommandRun run = Run(args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    // The last part is the "message" of the answer's body, placed after the status code.
    EXPECT_EQ(run.err,
              "FAILED\nVarnis API request failed:\nError response from server. Status code: 404. "
              "no such destination\n\n");
    // One request also shows that a command stops at the refused one and sends nothing after it.
    EXPECT_EQ(Sent().size(), 1u);
  }
}

TEST_F(CommandChecksTest, RefusalsOfTheRegistryCertificateAndConnectorCommands) {
  const std::string name_unset = "The schema name has not been set";
  // A wrong --max-tasks is reported although the required flags are missing too, so it is checked
  // before them. Missing source flags are gathered into one failure, whose list ends in its own
  // new line ahead of the two that the frame adds. The xml row uses SinkArgs so that the format is
  // the only thing wrong.
  ExpectRefusals(
      {
          {{"schemas", "extra"}, "Incorrect usage."},
          {{"schema"}, name_unset},
          {{"schema-remove"}, name_unset},
          {{"schema-modify"}, name_unset},
          {{"schema-modify", "a", "b"}, name_unset},
          {{"schema-modify", "s"}, "No flags were supplied for the 'schema-modify' command"},
          {{"schema-modify", "s", "--enable", "--disable"},
           "Only one of the flags --enable and --disable can be set"},
          {{"schema-add"}, "Path to schema file has not been set"},
          {{"schema-verify"}, "Path to schema file has not been set"},
          {{"schemas-import"}, "Path to schemas zip file has not been set"},
          {{"schemas-import", "/nonexistent/x.zip"},
           "Schemas zip file /nonexistent/x.zip not found"},
          {{"certificates", "--format", "gif"}, "Format must be one of 'pem', 'der' or 'jks'."},
          {{"connector-config-vexa-sink", "--max-tasks", "x"},
           "Invalid value for --max-tasks. The value must be an integer of at least 1."},
          {{"connector-config-vexa-source"},
           "You have not provided the following flags:\n--vexa-queue-manager is not specified.\n"
           "--vexa-connection-name-list is not specified.\n--vexa-channel is not specified.\n"
           "--vexa-queue is not specified.\n--topic is not specified.\n"},
          {SinkArgs({"--format", "xml"}),
           "Format supplied is invalid. Please use one of 'properties', 'json' or 'yaml'."},
      },
      [this](const std::vector<std::string>& args) { return Run(args); },
      [this] { return Sent().size(); });
}

// The connector configuration's failures after its one request: the file name, the rendering
// and the output file, each reported once with nothing on standard output.
TEST_F(CommandChecksTest, ConnectorConfigFailuresAfterTheRequest) {
  // A file already in the way, with a known text that is read back at the end to show it was not
  // overwritten.
  const std::string existing = *home_ + "/taken.properties";
  { std::ofstream(existing) << "old"; }
  struct Case {
    std::vector<std::string> more;
    int status;
    std::string failure;
  };
  // Here the checks come after the request, so three rows need a good answer. No --format is given
  // with "conn.json", and its extension does not match the default format. "taken" has no
  // extension: the failure names "taken.properties", so the extension is added before the check
  // for an existing file. The row without flags fails at the request itself.
  const std::vector<Case> cases = {
      {{"--file", "conn.json"}, 200, "The file extension must match the format."},
      {{"--format", "yaml"},
       200,
       "Connector configuration generation failed:\nno Kubernetes client is available to read "
       "the KafkaConnector resource definition"},
      {{"--file", *home_ + "/taken"},
       200,
       "The file " + existing + " already exists.\nUse the --force flag to overwrite this file."},
      {{}, 500, "Varnis API request failed:\nError response from server. Status code: 500. boom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Line(c.more));
    answer_.status = c.status;
    // The body has to suit the status: a configuration to render for 200, an error message for the
    // 500 row.
    answer_.body = c.status == 200 ? R"({"name":"s","tasks.max":"1"})" : R"({"message":"boom"})";
    fakes::CommandRun run = Run(SinkArgs(c.more));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "FAILED\n" + c.failure + "\n\n");
    // Fatal, because the next line reads the first request.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].method, "POST");
  }
  std::ifstream kept(existing);
  // The stream buffer iterator reads the bytes as they are, white space included, so any change to
  // the file shows.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
}

// The registry and certificate commands' checks of their files and flags.
TEST_F(CommandChecksTest, RefusalsOfTheRegistryAndCertificateFilesAndFlags) {
  const std::string dir = *home_ + "/files";
  std::filesystem::create_directories(dir);
  // Writes a file and returns its path. The temporary stream closes at the end of its statement,
  // so the text is on disk before a command opens the file.
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name) << text;
    return dir + "/" + name;
  };
  // A readable JSON object, so schema-add gets past reading it and fails on the missing name.
  const std::string nameless = write("nameless.avsc", R"({"type":"record","fields":[]})");
  // Valid JSON of the wrong type: the failure is about the array and not about syntax.
  const std::string not_avro = write("list.avsc", "[1]");
  // An empty value counts as not set, for --version as for the schema name. /dev/null exists, so
  // it passes the check for a missing file and fails as no regular file. The directory made above
  // serves twice as a file name that cannot be written.
  ExpectRefusals(
      {
          {{"schema", "s", "--version", ""}, "The schema version ID has not been set"},
          {{"schema-remove", ""}, "The schema name has not been set"},
          {{"schema-modify", "s", "--deprecate", "--enable"},
           "Only one of the flags --deprecate and --enable can be set"},
          {{"schema-modify", "s", "--deprecate", "--disable"},
           "Only one of the flags --deprecate and --disable can be set"},
          {{"schema-add", nameless}, "The schema name has not been set"},
          {{"schema-add", dir + "/missing.avsc"},
           "Unable to read schema in the supplied file:\nopen " + dir +
               "/missing.avsc: No such file or directory"},
          {{"schema-verify", not_avro},
           "Unable to read schema in the supplied file:\ntype must be object, but is array"},
          {{"schemas-import", "/dev/null"},
           "Unable to open schemas zip file /dev/null:\nread /dev/null: not a regular file"},
          {{"schemas-export", "--file", dir},
           "An existing directory has been passed as a file name: " + dir},
          {{"certificates", "--format", "p12"},
           "This argument is supported in Varnis v10.0 and later."},
          {{"certificates", "--format", "pem", "--file", dir},
           "An existing directory has been passed as a file name: " + dir},
      },
      [this](const std::vector<std::string>& args) { return Run(args); },
      [this] { return Sent().size(); });
}

// A download the file cannot take ends with the file's failure; an answer that is no PEM ends
// before any file is written.
TEST_F(CommandChecksTest, FailuresOfTheDownloadedFiles) {
  const std::string dir = *home_ + "/downloads";
  std::filesystem::create_directories(dir);
  answer_.body = R"({"artifacts":[{"id":"a"}],"count":1})";  // the listing, and the archive
  // On Linux /dev/full can be opened, but each write to it fails for lack of space, so the failure
  // comes while the download is being written. --force is there because the path already exists.
  fakes::CommandRun full = Run({"schemas-export", "--file", "/dev/full", "--force"});
  // The count is printed before the file fails, so standard output is not empty here as it is for
  // the refusals.
  EXPECT_EQ(full.out, "Schemas to export: 1\n");
  EXPECT_EQ(full.err,
            "FAILED\nUnable to create exported schemas file /dev/full:\nwrite /dev/full: No space "
            "left on device\n\n");
  // Fatal, because the next line reads the third request.
  ASSERT_EQ(Sent().size(), 3u);  // system information, listing, export
  EXPECT_THAT(Sent()[2].url, HasSubstr("/admin/export"));

  // Replaces the whole answer, so nothing of the listing is left for this run.
  answer_ = {.body = "no certificate", .header = {{"Content-Type", {"text/plain"}}}};
  fakes::CommandRun der = Run({"certificates", "--format", "der", "--file", dir + "/c.der"});
  EXPECT_EQ(der.out, "");
  EXPECT_EQ(der.err,
            "FAILED\nError processing data returned from server: Returned data is not "
            "PEM\n\n");
  // Counts this run alone; the three requests of the export went to the earlier transport.
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir + "/c.der"));
  // The directory held nothing before, so being empty now covers files under any name and not just
  // c.der.
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "no temporary file is left";
}

TEST_F(CommandChecksTest, KafkaUserCommandsNeedTheDeviceLoginAndAName) {
  std::vector<Refusal> scram;
  for (const char* command : {"kafka-users", "kafka-user", "kafka-user-create", "kafka-user-delete",
                              "kafka-user-acl-add", "kafka-user-acl-remove"}) {
    // Each row is the bare command, without a name or flags, and still gets the refusal of the
    // login type: that check comes before the ones for missing values.
    scram.push_back({{command},
                     "The " + std::string(command) +
                         " command cannot be used with SCRAM-SHA-512 authentication."});
  }
  auto run = [this](const std::vector<std::string>& args) { return Run(args); };
  auto sent = [this] { return Sent().size(); };
  ExpectRefusals(scram, run, sent);

  config::PluginConfig& store = runner_->Store();
  // From here the commands pass the login check, and the same bare "kafka-user" that was refused
  // above now fails on its missing name.
  ASSERT_TRUE(store.Set("auth-type", "device-oidc"));
  ASSERT_TRUE(store.Set("access-token", "token"));
  // Values are compared with their case: "TLS" and "Prefix" are refused where "tls" and "prefix"
  // are valid. The operations allowed depend on the resource, so the row with "-x" lists just
  // Describe and Write. "-p" stands alone in kafka-user-create but takes the pattern as its value
  // in kafka-user-acl-add.
  ExpectRefusals(
      {{{"kafka-user"}, "KafkaUser name has not been set."},
       {{"kafka-user-delete"}, "KafkaUser name has not been set."},
       {{"kafka-user", ""}, "KafkaUser name has not been set."},
       {{"kafka-user-create", "-a", "tls", "-p", "-t", "t"}, "KafkaUser name has not been set."},
       {{"kafka-user-create", "-n", "bob", "-a", "TLS", "-p", "-t", "t"},
        "Authentication type must be one of 'tls' or 'scram-sha-512'."},
       {{"kafka-user-create", "-n", "bob", "-a", "tls", "-c", "-t", "t"},
        "Consumer group ID has not been set. Specify '--group' or '--all-groups'."},
       {{"kafka-user-acl-add", "-t", "t", "-o", "Read"}, "KafkaUser name has not been set."},
       {{"kafka-user-acl-add", "-n", "bob", "-t", "t", "-g", "g", "-o", "Read"},
        "Too many resources specified. Specify one of '--topic', '--group' or '--txnid'."},
       {{"kafka-user-acl-remove", "-n", "bob", "-x", "tx", "-o", "read"},
        "Invalid operation. Must be one of [Describe Write]."},
       {{"kafka-user-acl-add", "-n", "bob", "-t", "t", "-o", "Read", "-p", "Prefix"},
        "Invalid resource type pattern. Must be one of 'literal' or 'prefix'."}},
      run, sent);
  // Back to the type that the first table of this test relies on, as the store outlives the test.
  ASSERT_TRUE(store.Set("auth-type", "scram-sha-512"));
}

// Completion runs the row's completer instead of the command: topic names for the first flag,
// from one listing request, and nothing else.
TEST_F(CommandChecksTest, CompletionRunsTheRowsCompleter) {
  answer_.body = R"([{"name":"orders"},{"name":"order-lines"}])";
  fakes::CommandRun topic = Run({"topic", "--name", "ord", "--autocomplete"});
  EXPECT_EQ(topic.err, "");
  // Names are separated by spaces, with one after the last as well; the flag names further down
  // end in a new line instead.
  EXPECT_EQ(topic.out, "orders order-lines ");
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].method, "GET");
  EXPECT_THAT(Sent()[0].url, StartsWith(std::string(fakes::kFakeAdminUrl) + "/ui/topics?"));
  // "%2A" is an escaped "*", so the typed "ord" goes to the server as the pattern "ord*".
  EXPECT_THAT(Sent()[0].url, HasSubstr("ord%2A"));

  // Another flag of the same command completes nothing and sends nothing.
  fakes::CommandRun other = Run({"topic-delete", "--force", "--autocomplete"});
  EXPECT_EQ(other.out, "");
  EXPECT_TRUE(Sent().empty());

  // A command without a completer is run by the framework's completion: flag names only.
  fakes::CommandRun flags = Run({"topics", "--f", "--autocomplete"});
  // "--f" is completed from the command's flags, so no request is needed.
  EXPECT_EQ(flags.out, "--filter\n");
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace vn::commands
