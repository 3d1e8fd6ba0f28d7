#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "commands/init/discovery.h"
#include "commands/init/instance_status.h"
#include "fakes/command_runner.h"
#include "fakes/fake_http_server.h"
#include "fakes/recording_transport.h"

namespace vn::commands::init {
namespace {

using Json = nlohmann::json;

TEST(DoEndpointsMatchTest, SameSchemeHostAndPortWithDefaultPorts) {
  struct Case {
    const char* given;
    const char* found;
    bool match;
  };
  for (const Case& c : {
           Case{"https://admin.example.com", "https://admin.example.com:443", true},
           Case{"https://admin.example.com:443/x", "https://admin.example.com/y", true},
           Case{"http://admin.example.com", "http://admin.example.com:80", true},
           Case{"http://admin.example.com", "https://admin.example.com:443", false},
           Case{"http://admin.example.com:443", "https://admin.example.com:443", false},
           Case{"https://admin.example.com", "https://admin.example.com:8443", false},
           Case{"https://Admin.example.com", "https://admin.example.com", false},
           // The scheme is read as URL parsers read it: case-insensitively.
           Case{"HTTPS://admin.example.com", "https://admin.example.com", true},
           Case{"ftp://admin.example.com", "ftp://admin.example.com", true},
           Case{"https://other.example.com", "https://admin.example.com", false},
       }) {
    SCOPED_TRACE(std::string(c.given) + " vs " + c.found);
    auto given = rest::ParseUrlParts(c.given);
    auto found = rest::ParseUrlParts(c.found);
    ASSERT_TRUE(given && found);
    EXPECT_EQ(DoEndpointsMatch(*given, *found), c.match);
  }
}

TEST(InstanceStatusTest, FindsEndpointsByNameAndType) {
  Json status = Json::parse(R"({"endpoints":[
      {"name":"admin","type":"UI","uri":"https://wrong-type"},
      {"name":"admin"},
      7,
      {"name":"admin","type":"API","uri":"https://admin.example.com"},
      {"name":"admin","type":"API","uri":"https://second"},
      {"name":"ui","type":"UI","uri":"https://ui.example.com"}]})");
  EXPECT_EQ(FindEndpointUri(status, "admin", "API"), "https://admin.example.com");
  EXPECT_EQ(FindEndpointUri(status, "ui", "UI"), "https://ui.example.com");
  EXPECT_EQ(FindEndpointUri(status, "apicurioregistry", "API"), "");
  // Each text is valid JSON of an unexpected shape: no object, no list, or a list holding
  // something other than objects.
  for (const char* odd : {"null", "{}", R"({"endpoints":"x"})", R"({"endpoints":[[]]})", "[]"}) {
    SCOPED_TRACE(odd);
    EXPECT_EQ(FindEndpointUri(Json::parse(odd), "admin", "API"), "");
  }
}

TEST(BootstrapTest, FollowsTheSpecListenersAndSkipsInternalOnes) {
  // The spec and the status list the listeners in different orders. The result follows the spec,
  // so "external" precedes "tls". "plain" is dropped as internal, and "missing" is dropped because
  // the status has no address for it.
  Json instance = Json::parse(R"({
      "spec":{"strimziOverrides":{"kafka":{"listeners":[
          {"name":"external","type":"route"},
          {"name":"plain","type":"internal"},
          {"name":"missing","type":"route"},
          {"name":"tls","type":"nodeport"}]}}},
      "status":{"kafkaListeners":[
          {"name":"tls","bootstrapServers":"tls:9093"},
          {"name":"plain","bootstrapServers":"plain:9092"},
          {"name":"external","bootstrapServers":"ext:443"}]}})");
  EXPECT_EQ(GetBootstrapEndpointsFromVNStatus(instance),
            (std::vector<std::string>{"ext:443", "tls:9093"}));
  // In the last shape both names are the number 1. They are equal, yet must not count as a match
  // because they are not strings.
  for (const char* odd : {"{}", R"({"status":{}})", R"({"spec":{"strimziOverrides":7}})",
                          R"({"spec":{"strimziOverrides":{"kafka":{"listeners":[{"name":1}]}}},
                              "status":{"kafkaListeners":[{"name":1}]}})"}) {
    SCOPED_TRACE(odd);
    EXPECT_TRUE(GetBootstrapEndpointsFromVNStatus(Json::parse(odd)).empty());
  }
}

TEST(BootstrapTest, RowsForNoneOneAndMany) {
  struct Case {
    std::vector<std::string> addresses;
    std::string printed;
  };
  for (const Case& c : {
           // The heading is singular for no address and for one, plural from two on. Further
           // addresses leave the first column blank: 27 characters of heading and three spaces
           // make the 30 spaces before "b:2".
           Case{{}, "Varnis bootstrap address:   No Varnis bootstrap addresses found   \n"},
           Case{{"a:1"}, "Varnis bootstrap address:   a:1   \n"},
           Case{{"a:1", "b:2", "c:3"},
                "Varnis bootstrap addresses:   a:1   \n                              b:2   \n"
                "                              c:3   \n"},
       }) {
    std::ostringstream out;
    ui::Table table(out, {"", ""});
    AddBootstrapRows(table, c.addresses);
    table.Print();
    // The header line of the two empty headings comes first.
    std::string text = out.str();
    EXPECT_EQ(text.substr(text.find('\n') + 1), c.printed);
  }
}

TEST(InstanceChoiceTest, ChoiceText) {
  // The third member is null, so the text may depend only on the name and the namespace.
  EXPECT_EQ((InstanceChoice{"prod", "kafka", nullptr}.Text()), "prod ( Namespace:kafka )");
}

// init run in-process (no Kubernetes client: the addresses are typed in) against an admin API
// on 127.0.0.1: what it printed before its failure comes first, then the failure, once.
TEST(InitRunTest, FailuresComeAfterWhatWasPrinted) {
  const std::string home =
      std::filesystem::temp_directory_path() / ("vn-init-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  fakes::CommandRunner runner(home);
  auto unused = fakes::ApiClientOver(std::make_unique<fakes::RecordingTransport>());
  const std::string type_prompt =
      "Select authentication type from below:\n1. scram-sha-512\n2. device-oidc\nEnter a "
      "number> ";
  const std::string scram_prompts = "\nIs there a Schema Registry Endpoint (y/n)?> n\nOK\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after "init"; the admin API address follows
    std::string input;
    vn::testing::FakeResponse liveness;
    vn::testing::FakeResponse credentials;
    std::string out;  // "<table>" stands for the summary table with the endpoint row only
    std::string err;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"no authentication type",
       {},
       "",
       {},
       {},
       type_prompt + "\nPlease enter a number between 1 to 2.\n" + type_prompt,
       "FAILED\nCould not read from input: EOF\n\n",
       {}},
      {"admin API down",
       {"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw"},
       "n\n",
       {503, R"({"message":"maintenance"})"},
       {},
       scram_prompts + "<table>",
       "FAILED\nVarnis API request failed:\nError response from server. Status code: 503. "
       "maintenance\n\n",
       {"GET /liveness"}},
      {"credentials refused",
       {"--auth-type", "scram-sha-512", "-u", "alice", "-p", "pw"},
       "n\n",
       {200, R"({"status":"OK"})"},
       {401, R"({"message":"bad credentials"})"},
       scram_prompts + "<table>",
       "FAILED\nError response from server. Status code: 401. bad credentials\nAuthentication "
       "failed. Please check the SCRAM-SHA-512 username and password.\n\n",
       {"GET /liveness", "GET /ui/authenticateKafkaUser"}},
      // A failed registry question is shown and the login goes on.
      {"device login without a registry answer",
       {"--auth-type", "device-oidc"},
       "y\n",
       {200, R"({"status":"OK"})"},
       {},
       "\nIs there a Schema Registry Endpoint (y/n)?> y\nSchema Registry URL> \nPlease enter "
       "value.\nSchema Registry URL> ",
       "FAILED\nCould not read from input: EOF\n\nFAILED\nAuthentication failed.\nAn error "
       "occured while fetching OIDC server info.\nError: Error response from server. Status "
       "code: 404. not found\n\n",
       {"GET /liveness", "GET /cliConfig"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vn::testing::FakeHttpServer admin;
    admin.On("GET", "/liveness", c.liveness);
    admin.On("GET", "/ui/authenticateKafkaUser", c.credentials);
    admin.On("GET", "/cliConfig", vn::testing::FakeResponse{404, R"({"message":"not found"})"});
    std::vector<std::string> args = {"init"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (!c.args.empty()) args.insert(args.end(), {"--api-url", admin.url()});
    fakes::CommandRun run = runner.Run(args, *unused, c.input);
    const std::string label = "Varnis API endpoint:";
    std::string table =
        std::string(label.size() + 6, ' ') + "\n" + label + "   " + admin.url() + "   \n";
    std::string out = c.out;
    if (auto at = out.find("<table>"); at != std::string::npos) out.replace(at, 7, table);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, c.err);
    std::vector<std::string> sent;
    for (const vn::testing::RecordedRequest& request : admin.requests()) {
      sent.push_back(request.Line());
    }
    EXPECT_EQ(sent, c.sent);
  }
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace vn::commands::init
