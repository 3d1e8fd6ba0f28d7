// No secret in any output: every command the plug-in offers runs with tracing on (to standard
// error, and to a trace file) and with `--trace info` where it has that flag, once as a SCRAM user
// against the simulator and once as a device-login user whose stored token is refreshed first.
// Neither the password, the tokens nor their Base64 forms may show up in standard output,
// standard error, the trace file or the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/base64.h"
#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"
#include "vn-sim/cluster_state.h"
#include "vn-sim/seed.h"
#include "vn-sim/sim_server.h"

namespace vn::testing {
namespace {

constexpr char kUser[] = "demo";
constexpr char kPassword[] = "Scram-Pw-4f9Q!x7";
constexpr char kStoredAccessToken[] = "stored-access-T0ken-5521";
constexpr char kStoredRefreshToken[] = "stored-refresh-T0ken-8830";
constexpr char kNewAccessToken[] = "fresh-access-T0ken-6612";
constexpr char kNewRefreshToken[] = "fresh-refresh-T0ken-9901";
constexpr char kGeoApiKey[] = "Geo-Api-K3y-7731";
constexpr char kGeoPassword[] = "Geo-Scram-Pw-2284";

// What `geo-cluster-connect` prints on a destination: its address, certificate and the SCRAM
// credentials the geo-replicators use there, Base64-encoded.
std::string GeoConnectionString() {
  return Base64Encode(
      std::string(R"({"api_address":"https://dest.example:9443","api_cert":"",)") +
      R"("auth":"scram-sha-512","scram_sha_512_username":"georep",)" +
      R"("scram_sha_512_password":")" + kGeoPassword + R"(","tls_cert":"","tls_key":""})");
}

// A secret and every Base64 form it can take inside a longer encoded text: for each of the three
// alignments, the characters that depend on the secret's bytes alone.
std::vector<std::string> Forms(const std::string& secret) {
  std::vector<std::string> forms = {secret};
  for (size_t lead = 0; lead < 3; ++lead) {
    std::string encoded = Base64Encode(std::string(lead, '\0') + secret);
    size_t skip = (lead * 8 + 5) / 6;  // characters that also hold the leading bytes
    size_t whole = (lead + secret.size()) / 3 * 4;
    if (whole > skip + 8) forms.push_back(encoded.substr(skip, whole - skip - 4));
  }
  return forms;
}

std::vector<std::string> SecretForms() {
  std::vector<std::string> forms;
  for (const std::string& secret :
       {std::string(kPassword), std::string(kStoredAccessToken), std::string(kStoredRefreshToken),
        std::string(kNewAccessToken), std::string(kNewRefreshToken), std::string(kGeoApiKey),
        std::string(kGeoPassword)}) {
    for (std::string& form : Forms(secret)) forms.push_back(std::move(form));
  }
  forms.push_back(Base64Encode(std::string(kUser) + ":" + kPassword));
  forms.push_back(GeoConnectionString());
  return forms;
}

// The command names the plug-in's help lists.
std::vector<std::string> CommandNames(const PluginHome& home) {
  RunResult help = home.Run({"help"});
  std::vector<std::string> names;
  std::istringstream lines(help.out);
  bool in_commands = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("COMMANDS:")) {
      in_commands = true;
      continue;
    }
    if (!in_commands) continue;
    if (line.empty() || line[0] != ' ') break;
    if (line.size() < 3 || line[2] == ' ') continue;  // a wrapped description
    std::istringstream words(line);
    std::string name;
    words >> name;
    if (name.ends_with(",")) name.pop_back();
    if (!name.empty() && name != "help") names.push_back(name);
  }
  return names;
}

// The arguments each command runs with; a command without a row runs without arguments (it
// refuses, or lists). Destructive commands are forced, so no question stops them early.
const std::map<std::string, std::vector<std::string>>& Arguments() {
  static const std::map<std::string, std::vector<std::string>> rows = {
      {"broker", {"--broker", "0"}},
      {"broker-config", {"--broker", "0", "--verbose"}},
      {"topic", {"orders"}},
      {"topic-create", {"scan-topic", "--partitions", "1", "--replication-factor", "1"}},
      {"topic-update", {"scan-topic", "--config", "retention.ms=1000"}},
      {"topic-partitions-set", {"scan-topic", "--partitions", "2"}},
      {"topic-replicas-set", {"scan-topic", "--replicas", "1"}},
      {"topic-delete-records", {"scan-topic", "--partition-offset", "0:0", "--force"}},
      {"topic-delete", {"scan-topic", "--force"}},
      {"group", {"--group", "payments"}},
      {"group-reset", {"--group", "scan-group", "--all-topics", "--mode", "earliest", "--dry-run"}},
      {"group-delete", {"--group", "scan-group", "--force"}},
      {"kafka-user", {"--name", "scan-user"}},
      {"kafka-user-create",
       {"--name", "scan-user", "--auth-type", "scram-sha-512", "--topic", "orders", "--consumer"}},
      {"kafka-user-acl-add", {"--name", "scan-user", "--topic", "orders", "--operation", "read"}},
      {"kafka-user-acl-remove",
       {"--name", "scan-user", "--topic", "orders", "--operation", "read"}},
      {"kafka-user-delete", {"--name", "scan-user", "--force"}},
      {"geo-cluster-add",
       {"--api-address", "https://dest.example:9443", "--api-key", kGeoApiKey, "--name", "scan"}},
      {"geo-cluster", {"--destination", "dest.example:9443"}},
      {"geo-cluster-remove", {"--destination", "dest.example:9443", "--force"}},
      {"geo-replicator-create", {"--destination", "dest.example:9443", "--topics", "orders"}},
      {"geo-replicator-restart", {"--destination", "dest.example:9443", "--name", "r1"}},
      {"geo-replicator-pause", {"--destination", "dest.example:9443", "--name", "r1"}},
      {"geo-replicator-resume", {"--destination", "dest.example:9443", "--name", "r1"}},
      {"geo-replicator-delete", {"--destination", "dest.example:9443", "--name", "r1"}},
      {"geo-replicator-topics-add",
       {"--destination", "dest.example:9443", "--name", "r1", "--topics", "pay"}},
      {"geo-replicator-topics-remove",
       {"--destination", "dest.example:9443", "--name", "r1", "--topics", "pay"}},
  };
  return rows;
}

bool HasTraceFlag(const std::string& command) {
  return command.starts_with("schema") || command.starts_with("kafka-user") ||
         command.starts_with("connector-") || command == "certificates";
}

class SecretScanTest : public ::testing::Test {
 protected:
  // Runs `args` twice, tracing to standard error and to a file, and checks every output.
  void RunAndScan(const std::vector<std::string>& args, const std::string& input = "n\n") {
    for (bool to_file : {false, true}) {
      std::string trace_file = home_.dir() + "/trace.txt";
      std::remove(trace_file.c_str());
      std::map<std::string, std::string> env = {{"NIMBRA_TRACE", to_file ? trace_file : "true"},
                                                {"KUBECONFIG", home_.dir() + "/no-kubeconfig"}};
      RunResult run = home_.Run(args, input, env);
      std::string trace;
      if (std::ifstream in(trace_file); in) trace.assign(std::istreambuf_iterator<char>(in), {});
      const std::string where = ::testing::PrintToString(args) + (to_file ? " (trace file)" : "");
      for (const std::string& form : SecretForms()) {
        EXPECT_EQ(run.out.find(form), std::string::npos) << where << ": stdout shows " << form;
        EXPECT_EQ(run.err.find(form), std::string::npos) << where << ": stderr shows " << form;
        EXPECT_EQ(trace.find(form), std::string::npos) << where << ": trace shows " << form;
      }
      traced_ = traced_ || run.err.find("REQUEST:") != std::string::npos ||
                trace.find("REQUEST:") != std::string::npos;
    }
  }

  // Every command the help lists, with its row's arguments and --trace info where it has it.
  void RunEveryCommand() {
    std::vector<std::string> names = CommandNames(home_);
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names) {
      if (name == "init") continue;
      std::vector<std::string> args = {name};
      if (auto row = Arguments().find(name); row != Arguments().end()) {
        args.insert(args.end(), row->second.begin(), row->second.end());
      }
      if (HasTraceFlag(name)) args.insert(args.end(), {"--trace", "info"});
      RunAndScan(args);
    }
    // A destination described by a connection string (the other way to add one).
    RunAndScan({"geo-cluster-add", "--cluster-connect", GeoConnectionString()});
    RunAndScan({"geo-clusters", "--json"});
  }

  PluginHome home_;
  bool traced_ = false;
};

TEST_F(SecretScanTest, ScramUserAgainstTheSimulator) {
  sim::ClusterState state(
      sim::BuildSeedCluster({.now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count()}));
  sim::SimServer server(state, sim::ServerOptions{.router = {{kUser, kPassword}, 50}});
  ASSERT_TRUE(server.Listen(0));
  server.Start();

  // The password typed at the prompt, then given as a flag (which leaves the home initialised).
  RunAndScan({"init", "--auth-type", "scram-sha-512", "--api-url", server.url(), "--schema-reg-url",
              server.url()},
             std::string(kUser) + "\n" + kPassword + "\n");
  RunAndScan({"init", "--auth-type", "scram-sha-512", "--api-url", server.url(), "--schema-reg-url",
              server.url(), "--username", kUser, "--password", kPassword});
  ASSERT_THAT(home_.ReadFile("plugins/varnis/config.json"),
              ::testing::HasSubstr(Base64Encode(std::string(kUser) + ":" + kPassword)));
  RunEveryCommand();
  EXPECT_TRUE(traced_) << "no request was traced: the scan saw nothing";
}

TEST_F(SecretScanTest, DeviceLoginUserWhoseTokenIsRefreshed) {
  FakeHttpServer provider;
  provider.On("POST", "/token", [](const RecordedRequest&) {
    return FakeResponse{200, std::string(R"({"access_token":")") + kNewAccessToken +
                                 R"(","refresh_token":")" + kNewRefreshToken +
                                 R"(","token_type":"Bearer","expires_in":3600})"};
  });
  FakeHttpServer admin;
  admin.On("GET", "/admin/cluster", FakeResponse{200, R"({"id":"abc","configs":[]})"});
  home_.WriteFile("plugins/varnis/config.json",
                  R"({"auth-type":"device-oidc","device-client-id":"vn-cli",)"
                  R"("token-url":")" +
                      provider.url() +
                      R"(/token",)"
                      R"("access-token":")" +
                      std::string(kStoredAccessToken) +
                      R"(",)"
                      R"("refresh-token":")" +
                      kStoredRefreshToken +
                      R"(",)"
                      R"("expiry":"2001-01-01T00:00:00Z",)"
                      R"("endpoints":{"api-url":")" +
                      admin.url() + R"("}})");

  RunAndScan({"cluster"});
  // The refresh happened: the new tokens were stored and the new access token was sent.
  ASSERT_FALSE(provider.requests().empty());
  EXPECT_THAT(provider.requests()[0].body, ::testing::HasSubstr(kStoredRefreshToken));
  EXPECT_THAT(home_.ReadFile("plugins/varnis/config.json"), ::testing::HasSubstr(kNewAccessToken));
  ASSERT_FALSE(admin.requests().empty());
  EXPECT_EQ(admin.requests().back().Header("Authorization"),
            std::string("Bearer ") + kNewAccessToken);
  RunEveryCommand();
  EXPECT_TRUE(traced_);
}

}  // namespace
}  // namespace vn::testing
