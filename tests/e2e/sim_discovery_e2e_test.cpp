// The simulator as a user meets it: its Kubernetes API read by the real kubectl and by init
// through the kubeconfig it writes, and device login at the OpenID provider that
// scripts/sim.sh starts beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "e2e/harness.h"
#include "e2e/process_runs.h"
#include "fakes/fake_http_server.h"
#include "vn-sim/certificates.h"
#include "vn-sim/kafka_users_api.h"
#include "vn-sim/kube_api.h"
#include "vn-sim/seed.h"
#include "vn-sim/sim_server.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

// The exit status of the shell command decides: zero means kubectl was found and ran. With
// --client it reports its own version and contacts no cluster.
bool HaveKubectl() { return std::system("kubectl version --client >/dev/null 2>&1") == 0; }

// The simulator with its Kubernetes API, logging in as "user" / "pass".
struct KubeSim {
  // Declared before server, which is built on it: members are made in this order and destroyed in
  // reverse, so the server goes first. The fixed now_ms keeps the seed independent of the clock.
  sim::ClusterState state{[] {
    sim::ClusterData data = sim::BuildSeedCluster({.topic_count = 3, .now_ms = 1'717'243'200'000});
    // Gives the login name a Kafka user in the cluster. The listing below expects it, and init
    // offers the instance to "user" but not to "nobody".
    sim::AddLoginKafkaUser(data, "user");
    return data;
  }()};
  sim::SimServer server{state, [] {
                          sim::ServerOptions options{.router = {{"user", "pass"}, 50}};
                          // Must equal the token that Kubeconfig() writes, or clients using that
                          // kubeconfig present a different one.
                          options.router.kube.token = "kube-test-token";
                          return options;
                        }()};
  KubeSim() {
    // Port 0 lets the system choose a free port, so the addresses are known only after Listen and
    // are read from the server. A constructor cannot use the ASSERT macros, so a failure is
    // recorded and construction goes on.
    if (auto listening = server.Listen(0); !listening) ADD_FAILURE() << listening.error().message;
    server.Start();
  }
  // Carries the chosen address, the token, the default namespace and the certificate authority by
  // which a client can verify the simulator. With "streaming" as the default, commands without -n
  // or -A look there.
  std::string Kubeconfig() const {
    return sim::KubeconfigText(server.kube_url(), "kube-test-token", "streaming", sim::SimCa().pem);
  }
};

TEST(SimDiscoveryTest, KubectlListsWhatTheSimulatorServes) {
  if (!HaveKubectl()) GTEST_SKIP() << "kubectl is not installed: run scripts/install-deps.sh";
  KubeSim sim;
  PluginHome home;
  home.WriteFile("kubeconfig", sim.Kubeconfig());
  const std::map<std::string, std::string> env = {{"KUBECONFIG", home.dir() + "/kubeconfig"}};
  // Runs kubectl with the simulator's kubeconfig and returns its standard output. The lambda
  // returns a value, so it can only use EXPECT: after a failed command the comparison still runs,
  // on whatever was printed.
  auto kubectl = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "kubectl");
    RunResult result = home.RunProgram(args, "", env);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return result.out;
  };
  // Compares the whole output, so a namespace added to the seed, or a change of order, has to be
  // made here too.
  EXPECT_EQ(
      kubectl({"get", "namespaces", "-o", "name"}),
      "namespace/default\nnamespace/kube-system\nnamespace/kube-public\nnamespace/streaming\n");
  EXPECT_EQ(kubectl({"get", "varnis", "-A", "-o", "name"}),
            "varnis.varnis.mavrel.com/dev-cluster\n");
  std::string table = kubectl({"get", "varnis", "-A"});
  // Column widths follow the data, hence " +" between the fields. The leading newline ties the
  // match to the start of a row below the header.
  EXPECT_TRUE(std::regex_search(table, std::regex("\nstreaming +dev-cluster +"))) << table;
  EXPECT_EQ(kubectl({"get", "varnis", "dev-cluster", "-o", "jsonpath={.status.endpoints[0].uri}"}),
            sim.server.url());
  // The dots inside the label key are escaped so that jsonpath takes varnis.mavrel.com/cluster as
  // one key and not as nested members. Each item prints one line, such as "user=dev-cluster".
  EXPECT_EQ(
      kubectl({"get", "kafkausers", "-o",
               "jsonpath={range .items[*]}{.metadata.name}={.metadata.labels.varnis\\.mavrel\\."
               "com/cluster}{\"\\n\"}{end}"}),
      "analytics=dev-cluster\norders-app=dev-cluster\npayments-app=dev-cluster\n"
      "user=dev-cluster\n");
  EXPECT_THAT(kubectl({"get", "crd", "-o", "name"}),
              HasSubstr("customresourcedefinition.apiextensions.k8s.io/"
                        "kafkaconnectors.varnis.mavrel.com\n"));
}

TEST(SimDiscoveryTest, InitFindsTheInstanceThroughTheKubeconfig) {
  KubeSim sim;
  PluginHome home;
  home.WriteFile("kubeconfig", sim.Kubeconfig());
  const std::map<std::string, std::string> env = {{"KUBECONFIG", home.dir() + "/kubeconfig"}};
  // No --api-url is given, so the endpoints checked below have to come from the cluster that the
  // kubeconfig names.
  RunResult init =
      home.Run({"init", "--auth-type", "scram-sha-512", "--username", "user", "--password", "pass"},
               "", env);
  ASSERT_EQ(init.exit_status, 0);
  EXPECT_EQ(init.err, "");
  const std::string api = sim.server.url();
  // The padding and the three spaces before each line end are part of the expected output.
  EXPECT_THAT(init.out, HasSubstr("Namespace:                    streaming   \n"
                                  "Name:                         dev-cluster   \n"
                                  "Varnis API endpoint:          " +
                                  api + "   \n"));
  EXPECT_THAT(init.out, HasSubstr("Apicurio Registry endpoint:   " + api + "/registry   \n"));
  EXPECT_THAT(init.out, HasSubstr("OK\n"));
  Json stored = Json::parse(home.ReadFile("plugins/varnis/config.json"));
  EXPECT_EQ(stored["endpoints"]["api-url"], api);
  EXPECT_EQ(stored["endpoints"]["schema-reg-url"], api + "/registry");
  EXPECT_EQ(stored["namespace"], "streaming");
  EXPECT_EQ(stored["helm-release"], "dev-cluster");

  // Later commands work against what init found, including a read of the Kubernetes API.
  RunResult topics = home.Run({"topics"}, "", env);
  EXPECT_EQ(topics.exit_status, 0);
  EXPECT_THAT(topics.err, Not(HasSubstr("FAILED")));
  RunResult yaml =
      home.Run({"connector-config-vexa-sink", "--topics", "orders", "--format", "yaml",
                "--vexa-queue-manager", "QM1", "--vexa-connection-name-list", "mq(1414)",
                "--vexa-channel", "CH", "--vexa-queue", "Q", "--file", home.dir() + "/sink"},
               "", env);
  EXPECT_EQ(yaml.err, "");
  // The argument is the name "sink" without an extension; with the yaml format the result is read
  // from sink.yaml.
  EXPECT_THAT(home.ReadFile("sink.yaml"), HasSubstr("apiVersion: varnis.mavrel.com/v1beta2\n"));

  // A user whose Kafka user the cluster does not know is not offered the instance.
  RunResult stranger =
      home.Run({"init", "--auth-type", "scram-sha-512", "--username", "nobody", "--password", "x"},
               "\n", env);
  EXPECT_THAT(stranger.out, Not(HasSubstr("dev-cluster")));
}

// scripts/sim.sh started in the background, its output in files of the home; stopped (with its
// provider and simulator) when this ends.
class StartedSim {
 public:
  // Starts the script, then waits until it has printed its addresses. Only a reference to home is
  // kept, so the home must outlive this object, as it does when declared first.
  StartedSim(const PluginHome& home, const std::string& password) : home_(home) {
    const std::string source = std::getenv("VN_SOURCE_DIR") ? std::getenv("VN_SOURCE_DIR") : "";
    // The trailing & lets the shell return at once, and the redirections keep the script off the
    // shell's own streams. The shell's status is therefore that of the final echo and says nothing
    // about the script, whose start is judged from sim.out.
    RunResult started = RunShell(
        home,
        "bash '" + source + "/scripts/sim.sh' --port 0 --quiet --write-kubeconfig kubeconfig" +
            " >sim.out 2>sim.err </dev/null & echo $! >sim.pid",
        {{"VN_SIM_PASSWORD", password}, {"VN_SIM_BINARY", VN_SIM_BINARY}});
    EXPECT_EQ(started.exit_status, 0) << started.err;
    // The leading "0" makes an empty file parse as 0 instead of throwing; "04711" still gives
    // 4711. A pid of 0 ends the wait below after one read and makes the destructor do nothing.
    pid_ = std::stoi("0" + home.ReadFile("sim.pid"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::smatch match;
    // Reads the whole output again every 50 ms for at most 30 seconds. The address alone does not
    // end the wait: the Kubernetes line must be there too.
    while (std::chrono::steady_clock::now() < deadline) {
      out_ = home.ReadFile("sim.out");
      if (std::regex_search(out_, match, std::regex("vn-sim listening on (http://\\S+)\n"))) {
        // Copied at once, because match points into out_, which the next pass overwrites.
        api_ = match[1];
        if (out_.find("Kubernetes API on") != std::string::npos) break;
      }
      // Signal 0 delivers nothing and only tests whether the process exists, so a script that died
      // early does not cost the full 30 seconds.
      if (pid_ <= 0 || ::kill(pid_, 0) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (std::regex_search(out_, match,
                          std::regex("OpenID provider \\(pid \\d+\\) on (http://\\S+):")))
      issuer_ = match[1];
  }
  ~StartedSim() {
    // kill with 0 or -1 would signal the process group or every process it may reach, so only a
    // real pid goes further.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waits up to 200 times 25 ms, 5 seconds, for the script to go, since the home its files stand
    // in is destroyed after this object.
    for (int i = 0; i < 200 && ::kill(pid_, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const std::string& api() const { return api_; }
  const std::string& issuer() const { return issuer_; }
  // For failure messages: standard output as the constructor last read it, and standard error as
  // it stands now.
  std::string Output() const { return out_ + home_.ReadFile("sim.err"); }

 private:
  const PluginHome& home_;
  int pid_ = -1;
  std::string out_, api_, issuer_;
};

TEST(SimDiscoveryTest, DeviceLoginAtTheProviderBesideTheSimulator) {
  const std::string source = std::getenv("VN_SOURCE_DIR") ? std::getenv("VN_SOURCE_DIR") : "";
  if (!std::filesystem::exists(source + "/tools/vn-sim/oidc/node_modules/oidc-provider"))
    GTEST_SKIP() << "the simulator's OpenID provider is not installed: run scripts/install-deps.sh";
  PluginHome home;
  // The same password has to appear in VN_SIM_PASSWORD below, where the sign-in script finds it,
  // and in the scram login.
  StartedSim sim(home, "s3cret pass");
  ASSERT_FALSE(sim.api().empty()) << sim.Output();
  ASSERT_FALSE(sim.issuer().empty()) << sim.Output();
  // BROWSER puts the sign-in script in the place of a person's browser, so the device login
  // completes unattended.
  std::map<std::string, std::string> env = {{"KUBECONFIG", home.dir() + "/kubeconfig"},
                                            {"BROWSER", source + "/tools/vn-sim/oidc/sign-in.mjs"},
                                            {"VN_SIM_PASSWORD", "s3cret pass"}};

  // The kubeconfig the simulator wrote (it holds a token: owner only) leads init to it.
  struct stat st {};
  ASSERT_EQ(::stat((home.dir() + "/kubeconfig").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  RunResult scram = home.Run(
      {"init", "--auth-type", "scram-sha-512", "--username", "demo", "--password", "s3cret pass"},
      "", env);
  EXPECT_THAT(scram.out, HasSubstr("Varnis API endpoint:          " + sim.api() + "   \n"))
      << scram.err;

  RunResult init = home.Run({"init", "--auth-type", "device-oidc", "--api-url", sim.api(),
                             "--schema-reg-url", sim.api() + "/registry"},
                            "y\n", env);
  ASSERT_EQ(init.exit_status, 0);
  EXPECT_THAT(init.out, HasSubstr("Login successful\n"));
  EXPECT_THAT(init.out, HasSubstr("Authentication type:               device-oidc   \n"));
  // What the person at the browser saw.
  EXPECT_TRUE(std::regex_search(init.err, std::regex("the page shows the code [A-Z]{4}-[A-Z]{4}")))
      << init.err;
  Json stored = Json::parse(home.ReadFile("plugins/varnis/config.json"));
  EXPECT_EQ(stored["token-url"], sim.issuer() + "/token");
  // The conversion throws if init stored no token, which fails the test here.
  const std::string token = stored["access-token"];

  // The simulator takes the provider's token, and the Kafka user commands work with it.
  RunResult created =
      home.Run({"kafka-user-create", "--name", "billing-app", "--auth-type", "scram-sha-512",
                "--consumer", "--topic", "orders", "--group", "billing"},
               "", env);
  EXPECT_EQ(created.exit_status, 0);
  EXPECT_THAT(created.err, Not(HasSubstr("FAILED"))) << created.out;
  RunResult users = home.Run({"kafka-users"}, "", env);
  EXPECT_THAT(users.out, HasSubstr("billing-app"));
  // Without kubectl only this cross-check is left out; the rest of the test does not need it.
  if (HaveKubectl()) {
    RunResult listed = home.RunProgram({"kubectl", "get", "kafkausers", "-o", "name"}, "", env);
    EXPECT_THAT(listed.out, HasSubstr("kafkauser.varnis.mavrel.com/billing-app\n")) << listed.err;
  }

  // A token the provider never issued is refused, even when it looks like one.
  stored["access-token"] = token.substr(0, token.size() - 2) + "xx";
  home.WriteFile("plugins/varnis/config.json", stored.dump());
  ::chmod((home.dir() + "/plugins/varnis/config.json").c_str(), 0600);
  RunResult forged = home.Run({"kafka-users"}, "", env);
  EXPECT_THAT(forged.err, HasSubstr("FAILED"));
  // billing-app exists by now, so its absence shows a refusal and not an empty cluster.
  EXPECT_THAT(forged.out, Not(HasSubstr("billing-app")));
}

// The demo's browser types the password only into the login page's own origin: a page that
// sends it elsewhere (a redirect or a form to another address) ends the sign-in.
TEST(SimDiscoveryTest, TheDemoBrowserStaysOnTheProvidersOrigin) {
  if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  const std::string source = std::getenv("VN_SOURCE_DIR") ? std::getenv("VN_SOURCE_DIR") : "";
  FakeHttpServer elsewhere;
  // Both methods answer as a successful sign-in would, so a browser that did follow would meet a
  // success page and not an error.
  elsewhere.On("POST", "/steal", FakeResponse{200, "Sign-in Success", "text/html"});
  elsewhere.On("GET", "/steal", FakeResponse{200, "Sign-in Success", "text/html"});
  FakeHttpServer provider;
  // The redirect needs the address of elsewhere, so that server is made first.
  provider.On("GET", "/device",
              FakeResponse{302, "", "text/html", {{"Location", elsewhere.url() + "/steal"}}});
  provider.On("GET", "/login",
              FakeResponse{200,
                           "<form method=\"post\" action=\"" + elsewhere.url() +
                               "/steal\"><input name=\"login\"><input name=\"password\"></form>",
                           "text/html"});
  PluginHome home;
  for (const char* page : {"/device", "/login"}) {
    SCOPED_TRACE(page);
    RunResult run =
        home.RunProgram({"node", source + "/tools/vn-sim/oidc/sign-in.mjs", provider.url() + page},
                        "", {{"VN_SIM_PASSWORD", "the-password"}});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.err, HasSubstr("is not on the provider's origin"));
  }
  // Checked once after both pages: neither the redirect nor the form led to a single request, with
  // or without the password.
  EXPECT_TRUE(elsewhere.requests().empty());
}

}  // namespace
}  // namespace vn::testing
