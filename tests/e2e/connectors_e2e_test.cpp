// End-to-end runs of the connector configuration commands: the real binary against a fake admin
// API and, for the KafkaConnector resource, a fake Kubernetes API holding its definition.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "e2e/admin_fixture.h"
#include "fakes/fake_kube_api.h"
#include "kube/kube_test_util.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;
using Json = nlohmann::ordered_json;
using Args = std::vector<std::string>;

// The API group appears in the resource definition's name, in the generated apiVersion and in the
// cluster label, so these expectations change together.
constexpr char kGroup[] = "varnis.mavrel.com";
constexpr char kConnectorClass[] = "com.example.vexa.VexaSinkConnector";

// The settings every sink run gives, and the request they make with every default.
const Args kSink = {"connector-config-vexa-sink",
                    "--topics",
                    "orders",
                    "--vexa-queue-manager",
                    "QM1",
                    "--vexa-connection-name-list",
                    "mq1(1414),mq2(1414)",
                    "--vexa-channel",
                    "DEV.APP",
                    "--vexa-queue",
                    "ORDERS"};
// The source counterpart of kSink. It takes a single --topic where the sink takes --topics.
const Args kSource = {"connector-config-vexa-source",
                      "--topic",
                      "inbound",
                      "--vexa-queue-manager",
                      "QM1",
                      "--vexa-connection-name-list",
                      "mq1(1414)",
                      "--vexa-channel",
                      "DEV.APP",
                      "--vexa-queue",
                      "IN"};
// Settings that were not typed but have defaults are sent anyway: one task, the default message
// builder and string converters. Other optional settings are left out. The task count travels as
// text, not as a number.
constexpr char kSinkBody[] =
    R"j({"maxTasks":"1","topics":"orders","queueManager":"QM1",)j"
    R"j("connectionName":"mq1(1414),mq2(1414)","channelName":"DEV.APP","queue":"ORDERS",)j"
    R"j("vexaMessageBuilder":"default","keyConverter":"string","valueConverter":"string"})j";

// Takes args by value, so the shared kSink and kSource lists stay unchanged while the extra flags
// are appended to the copy.
Args With(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The admin API's answer. Its connection name list differs from the one typed, which the
// properties text must show instead.
Json SinkAnswer() {
  // ordered_json matters here: the order of these pairs is the order of the lines in
  // kSinkProperties and of the members in kSinkJson.
  return Json{{"name", "vexa-sink"},
              {"connector.class", kConnectorClass},
              {"tasks.max", "2"},
              {"topics", "orders"},
              {"vexa.queue.manager", "QM1"},
              {"vexa.connection.mode", "client"},
              {"vexa.connection.name.list", "mq1(1414)"},
              {"vexa.channel.name", "DEV.APP"},
              {"vexa.queue", "ORDERS"},
              {"vexa.persistent", "true"},
              {"vexa.user.name", ""},
              {"vexa.password", ""},
              {"vexa.ssl.peer.name", "CN=mq1,O=Example=Co,C=GB"},
              {"vexa.message.builder", "com.example.vexa.DefaultMessageBuilder"},
              {"key.converter", "org.apache.kafka.connect.storage.StringConverter"},
              {"value.converter", "org.apache.kafka.connect.storage.StringConverter"}};
}

// The task count is the answer's 2 and not the requested 1, but the connection name list is the
// one typed, with both hosts. There is no line break at the end: a file holds exactly this text,
// and printing adds the break and OK.
constexpr char kSinkProperties[] =
    "name=vexa-sink\n"
    "connector.class=com.example.vexa.VexaSinkConnector\n"
    "tasks.max=2\n"
    "topics=orders\n"
    "vexa.queue.manager=QM1\n"
    "vexa.connection.mode=client\n"
    "vexa.connection.name.list=mq1(1414),mq2(1414)\n"
    "vexa.channel.name=DEV.APP\n"
    "vexa.queue=ORDERS\n"
    "vexa.persistent=true\n"
    "vexa.user.name=\n"
    "vexa.password=\n"
    "vexa.ssl.peer.name=CN=mq1,O=Example=Co,C=GB\n"
    "vexa.message.builder=com.example.vexa.DefaultMessageBuilder\n"
    "key.converter=org.apache.kafka.connect.storage.StringConverter\n"
    "value.converter=org.apache.kafka.connect.storage.StringConverter";

// The name moves out to the top level and the remaining members go under config. Unlike the
// properties text, this form keeps the connection name list from the answer, which is mq1(1414)
// alone.
constexpr char kSinkJson[] =
    R"j({"name":"vexa-sink","config":{"connector.class":"com.example.vexa.VexaSinkConnector",)j"
    R"j("tasks.max":"2","topics":"orders","vexa.queue.manager":"QM1","vexa.connection.mode":"client",)j"
    R"j("vexa.connection.name.list":"mq1(1414)","vexa.channel.name":"DEV.APP","vexa.queue":"ORDERS",)j"
    R"j("vexa.persistent":"true","vexa.user.name":"","vexa.password":"",)j"
    R"j("vexa.ssl.peer.name":"CN=mq1,O=Example=Co,C=GB",)j"
    R"j("vexa.message.builder":"com.example.vexa.DefaultMessageBuilder",)j"
    R"j("key.converter":"org.apache.kafka.connect.storage.StringConverter",)j"
    R"j("value.converter":"org.apache.kafka.connect.storage.StringConverter"}})j";

// Shared state for the connector runs: a configured home with its fake admin API, an environment
// passed to each run, and a Kubernetes fake that exists only once a test asks for it. The
// constructor registers the default sink answer, so a test calls Answer only when it needs a
// different one.
class ConnectorsE2eTest : public ::testing::Test {
 protected:
  ConnectorsE2eTest() {
    old_mask_ = ::umask(022);  // the plug-in inherits it
    Answer(SinkAnswer());
    // Points at a file that does not exist, so that a run cannot pick up the kubeconfig of the
    // machine the tests run on. Kube() replaces the setting.
    env_["KUBECONFIG"] = f_.home.dir() + "/no-such-kubeconfig";
  }
  ~ConnectorsE2eTest() override { ::umask(old_mask_); }

  // Tests call this again for a path that already has an answer and rely on the newer one being
  // served.
  void Answer(const Json& answer, const std::string& path = "/admin/connectors/vexasink") {
    f_.server.On("POST", path, FakeResponse{200, answer.dump()});
  }
  // A fake Kubernetes API holding the KafkaConnector definition, and a kubeconfig for it.
  FakeKubeApi& Kube() {
    // Started on the first call and reused afterwards. A test that has not called it yet runs
    // without any cluster, which YamlGenerationFailures depends on.
    if (!kube_) {
      kube_ = std::make_unique<FakeKubeApi>();
      // Lists v1beta2 ahead of v1; the YAML test expects v1beta2 in the generated apiVersion.
      kube_->AddCustomResourceDefinition(
          {{"metadata", {{"name", std::string("kafkaconnectors.") + kGroup}}},
           {"spec", {{"group", kGroup}, {"versions", {{{"name", "v1beta2"}}, {{"name", "v1"}}}}}}});
      std::string path = f_.home.dir() + "/kubeconfig";
      kube::testing::WriteText(path, kube::testing::KubeconfigText(kube_->url(), {}, {}));
      env_["KUBECONFIG"] = path;
    }
    return *kube_;
  }
  // Uses env_ as it stands at the time of the call, so Kube() has to come before a run that should
  // reach the fake cluster.
  RunResult Run(const Args& args, const std::string& input = "") {
    return f_.home.Run(args, input, env_);
  }
  std::string Path(const std::string& relative) const { return f_.home.dir() + "/" + relative; }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    // 01000 lies outside the permission bits kept by the mask, so a missing file can never compare
    // equal to an expected mode.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 01000;
  }

  Fixture f_;
  std::map<std::string, std::string> env_;
  // Null until Kube() is first called.
  std::unique_ptr<FakeKubeApi> kube_;
  // The umask belongs to the whole process, so the destructor puts the old one back for the tests
  // that follow.
  mode_t old_mask_;
};

TEST_F(ConnectorsE2eTest, PropertiesByDefaultJsonOnRequest) {
  struct Case {
    Args more;
    std::string out;
  };
  // The format name is matched without regard to case, and --json means the same as --format json.
  const Case cases[] = {
      {{}, std::string(kSinkProperties) + "\nOK\n"},
      {{"--format", "Properties"}, std::string(kSinkProperties) + "\nOK\n"},
      {{"--json"}, std::string(kSinkJson) + "\nOK\n"},
      {{"--format", "json"}, std::string(kSinkJson) + "\nOK\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.more));
    // One fixture serves all the cases, so requests would otherwise pile up and the single-element
    // check would fail from the second case on.
    f_.server.ClearRequests();
    RunResult run = Run(With(kSink, c.more));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    // The request is the same for each format, so the formatting is done by the plug-in after the
    // answer arrives.
    EXPECT_THAT(Sent(f_.server),
                ElementsAre(std::string("POST /admin/connectors/vexasink ") + kSinkBody));
    EXPECT_EQ(f_.server.requests()[0].Header("Content-Type"), "application/json");
  }
}

TEST_F(ConnectorsE2eTest, RefusedBeforeAnyRequest) {
  const std::string missing = "You have not provided the following flags:\n";
  struct Case {
    Args args;
    std::string failure;
  };
  // All missing flags are named in one message, one to a line, with the queue manager first and
  // the topic last. In the third row three settings are given and only the other two are listed.
  // The row with both --json and --format yaml shows that the contradiction is refused rather than
  // settled in favour of one flag.
  const Case cases[] = {
      // A bad task count comes before the missing settings.
      {{"connector-config-vexa-sink", "--max-tasks", "0"},
       "Invalid value for --max-tasks. The value must be an integer of at least 1."},
      {{"connector-config-vexa-source", "--max-tasks", "two"},
       "Invalid value for --max-tasks. The value must be an integer of at least 1."},
      {{"connector-config-vexa-sink", "--vexa-connection-name-list", "h(1)", "--vexa-channel", "C",
        "--vexa-queue", "Q"},
       missing + "--vexa-queue-manager is not specified.\n--topics is not specified.\n"},
      {{"connector-config-vexa-source"},
       missing +
           "--vexa-queue-manager is not specified.\n--vexa-connection-name-list is not "
           "specified.\n--vexa-channel is not specified.\n--vexa-queue is not specified.\n--topic "
           "is not specified.\n"},
      {With(kSink, {"--json", "--format", "yaml"}),
       "Format supplied is invalid. Please use one of 'properties', 'json' or 'yaml'."},
      {With(kSink, {"--format", "xml"}),
       "Format supplied is invalid. Please use one of 'properties', 'json' or 'yaml'."},
  };
  // ExpectRefused builds a fixture of its own, so f_ and env_ play no part in these runs.
  for (const Case& c : cases) ExpectRefused(c.args, Failure(c.failure));
}

TEST_F(ConnectorsE2eTest, SettingsAreSentAsTyped) {
  // Two values test that nothing is rewritten: "+3" must not become "3", and the peer name must be
  // split from its flag at the first equals sign only, leaving "CN=a,O=b=c".
  const Args kEveryOtherSinkFlag = {"--max-tasks=+3",
                                    "--key-converter=json",
                                    "--vexa-message-builder=converter",
                                    "--persistent=false",
                                    "--time-to-live=0",
                                    "--vexa-connection-mode=bindings",
                                    "--message-body-jms=true",
                                    "--ssl-cipher-suite=TLS_AES_128_GCM_SHA256",
                                    "--ssl-peer-name=CN=a,O=b=c"};
  // The source command posts to a different path, which needs its own answer. The sink's answer
  // will do, because this test checks what is sent and not what is printed.
  Answer(SinkAnswer(), "/admin/connectors/vexasource");
  struct Case {
    Args args;
    std::string line;
  };
  // The members of the body follow a fixed order and not that of the flags: --key-converter is
  // typed before --vexa-message-builder, yet keyConverter comes after vexaMessageBuilder. Optional
  // settings take their place among the others, as connectionMode does before connectionName.
  const Case cases[] = {
      {With(kSink, kEveryOtherSinkFlag),
       R"j(POST /admin/connectors/vexasink {"maxTasks":"+3","topics":"orders","queueManager":"QM1",)j"
       R"j("connectionMode":"bindings","connectionName":"mq1(1414),mq2(1414)",)j"
       R"j("channelName":"DEV.APP","queue":"ORDERS","vexaMessageBuilder":"converter",)j"
       R"j("keyConverter":"json","valueConverter":"string","messageBodyJMS":"true",)j"
       R"j("timeToLive":"0","persistent":"false","sslCipherSuite":"TLS_AES_128_GCM_SHA256",)j"
       R"j("sslPeerName":"CN=a,O=b=c"})j"},
      {kSource,
       R"j(POST /admin/connectors/vexasource {"maxTasks":"1","topic":"inbound","queueManager":"QM1",)j"
       R"j("connectionName":"mq1(1414)","channelName":"DEV.APP","queue":"IN",)j"
       R"j("vexaRecordBuilder":"default","keyConverter":"string","valueConverter":"string"})j"},
      {With(kSource, {"--record-key-header", "JMSCorrelationID", "--vexa-record-builder", "json"}),
       R"j(POST /admin/connectors/vexasource {"maxTasks":"1","topic":"inbound","queueManager":"QM1",)j"
       R"j("connectionName":"mq1(1414)","channelName":"DEV.APP","queue":"IN",)j"
       R"j("vexaRecordBuilder":"json","recordKeyHeader":"JMSCorrelationID",)j"
       R"j("keyConverter":"string","valueConverter":"string"})j"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    f_.server.ClearRequests();
    RunResult run = Run(c.args);
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(Sent(f_.server), ElementsAre(c.line));
  }
}

TEST_F(ConnectorsE2eTest, PropertiesKeepEveryValueWhole) {
  Json answer = SinkAnswer();
  // Written out as it is, the line break would start a second vexa.password line in the properties
  // text.
  answer["vexa.queue"] = "ORDERS\nvexa.password=injected";
  // Holds a backslash, a tab, a carriage return and a form feed. Each must come out as a
  // two-character escape, so the single backslash after "C:" is doubled.
  answer["vexa.ssl.cipher.suite"] = "C:\\suites\ttab\r\f";
  Answer(answer);
  RunResult run = Run(kSink);
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out, ::testing::HasSubstr("\nvexa.queue=ORDERS\\nvexa.password=injected\n"));
  EXPECT_THAT(run.out, ::testing::HasSubstr("\nvexa.ssl.cipher.suite=C:\\\\suites\\ttab\\r\\f\n"));
  // The real password line is still there and still empty.
  EXPECT_THAT(run.out, ::testing::HasSubstr("\nvexa.password=\n"));
}

TEST_F(ConnectorsE2eTest, AdminApiFailures) {
  struct Case {
    FakeResponse response;
    std::string error;
  };
  // A message member in the answer is quoted after the status code. JSON without one falls back to
  // the HTTP status text, and a body that is not JSON is shown as received.
  const Case cases[] = {
      {{400, R"j({"message":"queue manager QM1 is unknown"})j"},
       "Error response from server. Status code: 400. queue manager QM1 is unknown"},
      {{500, "{}"}, "500 Internal Server Error"},
      {{503, "busy", "text/plain"}, "Error response from server. Status code: 503; message: busy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    f_.server.On("POST", "/admin/connectors/vexasink", c.response);
    RunResult run = Run(kSink);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Failure("Varnis API request failed:\n" + c.error));
  }
}

TEST_F(ConnectorsE2eTest, FileNamedAfterTheFormat) {
  // The YAML cases read the resource definition, so the fake cluster must be there before the
  // first run.
  Kube();
  struct Case {
    Args more;
    std::string written;  // empty: refused after the request
  };
  // The extension is added when the name does not already end in it: "conn" becomes
  // conn.properties, and "out.txt" becomes out.txt.json because .txt belongs to none of the
  // formats. A name that ends in the extension of another format is refused.
  const Case cases[] = {
      {{"--file", "conn"}, "conn.properties"},
      {{"--file", "conn.properties"}, "conn.properties"},
      {{"--file", "out.txt", "--json"}, "out.txt.json"},
      {{"--file", "conn", "--format", "yaml"}, "conn.yaml"},
      {{"--file", "sub/dir/conn", "--format", "YAML"}, "sub/dir/conn.yaml"},
      {{"--file", "conn.json"}, ""},
      {{"--file", "conn.yaml", "--json"}, ""},
      {{"--file", "conn.properties", "--format", "yaml"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.more));
    // Clears the results of earlier cases. These runs do not use --force, so a file left over from
    // one case would make the next one with the same name fail.
    std::filesystem::remove_all(Path("sub"));
    for (const char* name : {"conn.properties", "out.txt.json", "conn.yaml"})
      std::filesystem::remove(Path(name));
    f_.server.ClearRequests();
    RunResult run = Run(With(kSink, c.more));
    EXPECT_EQ(f_.server.requests().size(), 1u);  // the request comes before the file checks
    if (c.written.empty()) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, Failure("The file extension must match the format."));
      continue;
    }
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Connector configuration successfully written to file " + Path(c.written) +
                           ".\nOK\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(Path(c.written)));
  }
  EXPECT_FALSE(std::filesystem::exists(Path("conn.properties")));  // a refusal writes nothing
  RunResult run = Run(With(kSink, {"--file", "conn"}));
  // The file receives the bare properties text, without the final line break and OK that printing
  // adds.
  EXPECT_EQ(f_.home.ReadFile("conn.properties"), kSinkProperties);
}

TEST_F(ConnectorsE2eTest, ExistingFilesAndDirectories) {
  f_.home.WriteFile("conn.properties", "old");
  // Named with the extension, because the check applies to the finished name: "taken" turns into
  // taken.properties.
  std::filesystem::create_directory(Path("taken.properties"));
  RunResult refused = Run(With(kSink, {"--file", "conn"}));
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, Failure("The file " + Path("conn.properties") +
                                 " already exists.\nUse the --force flag to overwrite this file."));
  EXPECT_EQ(f_.home.ReadFile("conn.properties"), "old");

  // Even --force does not replace a directory.
  RunResult directory = Run(With(kSink, {"--file", "taken", "--force"}));
  EXPECT_EQ(directory.err, Failure("An existing directory has been passed as a file name: " +
                                   Path("taken.properties") + "."));

  RunResult forced = Run(With(kSink, {"--file", "conn", "--force"}));
  EXPECT_EQ(forced.err, "");
  EXPECT_EQ(f_.home.ReadFile("conn.properties"), kSinkProperties);
  // This is 0666 with the constructor's mask of 022 taken away. The answer's password is empty
  // here; a file that holds one gets a stricter mode.
  EXPECT_EQ(Mode(Path("conn.properties")), 0644u);
  // Written through a temporary file beside it, which is gone.
  for (const auto& entry : std::filesystem::directory_iterator(f_.home.dir())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// The plain-text password in the answer ends up in the file, so only the owner may read it.
TEST_F(ConnectorsE2eTest, FileWithThePasswordIsPrivate) {
  Json answer = SinkAnswer();
  answer["vexa.user.name"] = "app";
  answer["vexa.password"] = "s3cret";
  Answer(answer);
  // An existing file that others can read is the harder case: replacing its content must also
  // narrow its mode from 0644 to 0600.
  f_.home.WriteFile("shared.json", "old");
  ::chmod(Path("shared.json").c_str(), 0644);
  for (const char* name : {"new.json", "shared.json"}) {
    SCOPED_TRACE(name);
    RunResult run = Run(With(kSink, {"--json", "--file", name, "--force"}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Mode(Path(name)), 0600u);
    EXPECT_THAT(f_.home.ReadFile(name), ::testing::HasSubstr(R"j("vexa.password":"s3cret")j"));
  }
}

TEST_F(ConnectorsE2eTest, KafkaConnectorResourceInYaml) {
  Kube();
  RunResult run = Run(With(kSink, {"--format", "yaml"}));
  EXPECT_EQ(run.err, "");
  // The cut below relies on this ending, so the test stops here if it is absent.
  ASSERT_TRUE(run.out.ends_with("\nOK\n")) << run.out;
  // Removes the three characters of "OK" and its line break, leaving the YAML document with its
  // own last line break.
  YAML::Node cr = YAML::Load(run.out.substr(0, run.out.size() - 3));
  EXPECT_EQ(cr["apiVersion"].as<std::string>(), "varnis.mavrel.com/v1beta2");
  EXPECT_EQ(cr["kind"].as<std::string>(), "KafkaConnector");
  EXPECT_EQ(cr["metadata"]["name"].as<std::string>(), "vexa-sink");
  ASSERT_EQ(cr["metadata"]["labels"].size(), 1u);
  // The label is written with an empty value, since neither the flags nor the answer name a
  // cluster.
  EXPECT_EQ(cr["metadata"]["labels"]["varnis.mavrel.com/cluster"].as<std::string>(), "");
  EXPECT_EQ(cr["spec"]["class"].as<std::string>(), kConnectorClass);
  EXPECT_EQ(cr["spec"]["tasksMax"].as<int>(), 2);
  EXPECT_EQ(cr["spec"]["tasksMax"].Tag(), "?");  // a plain integer, not a text
  // The three members are class, tasksMax and config, so nothing else has been added to the
  // resource.
  EXPECT_EQ(cr["spec"].size(), 3u);

  // spec.config: the answer's keys in order, without name, class and task count, every value a
  // text read back unchanged (the "true" of vexa.persistent quoted).
  std::vector<std::pair<std::string, std::string>> expected;
  // items() refers to the object it is called on, so the answer is kept in a variable that
  // outlives the loop.
  const Json answer = SinkAnswer();
  for (const auto& [key, value] : answer.items()) {
    if (key != "name" && key != "connector.class" && key != "tasks.max") {
      expected.emplace_back(key, value.get<std::string>());
    }
  }
  // A vector of pairs compares order as well as content; a map would hide a change of order. The
  // expected connection name list is the answer's, as in the JSON form.
  std::vector<std::pair<std::string, std::string>> config;
  for (const auto& entry : cr["spec"]["config"]) {
    config.emplace_back(entry.first.as<std::string>(), entry.second.as<std::string>());
    if (entry.first.as<std::string>() == "vexa.persistent") {
      EXPECT_EQ(entry.second.Tag(), "!");
    }
  }
  EXPECT_EQ(config, expected);
  // The definition is looked up by its full name, the plural and the group joined by a dot.
  EXPECT_EQ(kube_->requests().back().Line(),
            "GET /apis/apiextensions.k8s.io/v1/customresourcedefinitions/"
            "kafkaconnectors.varnis.mavrel.com");
}

TEST_F(ConnectorsE2eTest, YamlGenerationFailures) {
  const std::string crd_path =
      "/apis/apiextensions.k8s.io/v1/customresourcedefinitions/kafkaconnectors.varnis.mavrel.com";
  // Kube() has not been called yet, so KUBECONFIG still names the missing file and no client can
  // be made.
  RunResult no_cluster = Run(With(kSink, {"--format", "yaml"}));
  EXPECT_EQ(no_cluster.out, "");
  EXPECT_EQ(no_cluster.err,
            Failure("Connector configuration generation failed:\nno Kubernetes client is "
                    "available to read the KafkaConnector resource definition"));

  // This first call to Kube() also switches KUBECONFIG, so the next run reaches the fake and gets
  // its 403. The message from the Kubernetes API is passed on as it is.
  Kube().FailWith(crd_path, 403, "Forbidden", "customresourcedefinitions is forbidden");
  RunResult forbidden = Run(With(kSink, {"--format", "yaml", "--file", "conn"}));
  EXPECT_EQ(forbidden.out, "");
  EXPECT_EQ(forbidden.err, Failure("Connector configuration generation failed:\n"
                                   "customresourcedefinitions is forbidden"));
  // The resource is generated before the file is opened, so a failure leaves no conn.yaml behind.
  EXPECT_FALSE(std::filesystem::exists(Path("conn.yaml")));

  Json answer = SinkAnswer();
  // The YAML form turns the count into an integer for tasksMax, so text that is not a number
  // fails. The other formats copy it as text.
  answer["tasks.max"] = "many";
  Answer(answer);
  RunResult bad_count = Run(With(kSink, {"--format", "yaml"}));
  EXPECT_EQ(bad_count.err, Failure("Connector configuration generation failed:\n"
                                   "strconv.Atoi: parsing \"many\": invalid syntax"));
}

}  // namespace
}  // namespace vn::testing
