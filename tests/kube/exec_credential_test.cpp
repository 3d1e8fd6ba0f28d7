/*
 * Checks how a credential plug-in is run, how its printed answer is read and how long the result
 * is kept. The fixture writes a shell script that leaves its arguments, input and run count as
 * files in a temporary directory, so a test can look at the plug-in's side as well as at the
 * returned credential. The provider tests build on single runs and count them to tell a kept
 * credential from a new one. The parsing tests at the end need no process and give the text
 * directly.
 */
#include "kube/exec_credential.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kube_test_util.h"

namespace vn::kube {
namespace {

using std::chrono::system_clock;
using testing::ReadText;
using testing::TempDir;
using testing::WriteText;

// A credential plug-in that counts its runs, keeps its arguments, its KUBERNETES_EXEC_INFO and
// what it read on standard input, and prints a token numbered by the run.
constexpr const char* kCountingPlugin = R"(#!/bin/sh
n=$(( $(cat "$PLUGIN_DIR/runs" 2>/dev/null || echo 0) + 1 ))
echo "$n" > "$PLUGIN_DIR/runs"
for a in "$@"; do printf '%s\n' "$a"; done > "$PLUGIN_DIR/args"
printf '%s' "$KUBERNETES_EXEC_INFO" > "$PLUGIN_DIR/exec-info"
cat > "$PLUGIN_DIR/stdin"
printf '{"apiVersion":"%s","kind":"ExecCredential","status":{"token":"tok-%s"%s}}\n' \
  "$API_VERSION" "$n" "$EXPIRY_MEMBER"
)";

class ExecPluginTest : public ::testing::Test {
 protected:
  // The script is written anew for each test, in a directory of its own, so the run count starts
  // from nothing and the first token is tok-1.
  void SetUp() override { WriteText(dir_.Path("plugin.sh"), kCountingPlugin, 0755); }

  ExecConfig Config(const std::string& expiry = "") const {
    ExecConfig config;
    config.api_version = "client.authentication.k8s.io/v1";
    config.command = dir_.Path("plugin.sh");
    // These arguments would change under a shell: the second would split and run a command, the
    // third would expand to a path.
    config.args = {"get-token", "two words; echo injected", "$HOME"};
    // The script pastes EXPIRY_MEMBER into its JSON right after the token, so the value brings its
    // own comma: ,"expirationTimestamp":"2030-01-01T10:00:00Z". Without an expiry it is empty and
    // the JSON stays well formed.
    config.env = {
        {"PLUGIN_DIR", dir_.path()},
        {"API_VERSION", config.api_version},
        {"EXPIRY_MEMBER", expiry.empty() ? "" : ",\"expirationTimestamp\":\"" + expiry + "\""}};
    config.interactive_mode = "IfAvailable";
    return config;
  }
  // The leading "0" lets an empty text count as no runs, where stoi would throw. It does no harm
  // otherwise: "2\n" becomes "02\n", which reads as 2.
  int Runs() const { return std::stoi("0" + ReadText(dir_.Path("runs"))); }

  ExecRunOptions options_{.env = nullptr, .stdin_is_terminal = false, .cluster = std::nullopt};
  TempDir dir_;
};

TEST_F(ExecPluginTest, RunsTheCommandWithoutAShell) {
  auto cred = RunExecPlugin(Config(), options_);
  ASSERT_TRUE(cred) << cred.error().message;
  EXPECT_EQ(cred->token, "tok-1");
  EXPECT_FALSE(cred->expiry);
  // One line for each argument, unchanged: nothing was split, run or expanded on the way.
  EXPECT_EQ(ReadText(dir_.Path("args")), "get-token\ntwo words; echo injected\n$HOME\n");
  // Compared as text, so the order of the members counts too. There is no cluster member, as the
  // configuration did not ask for one.
  EXPECT_EQ(ReadText(dir_.Path("exec-info")),
            R"({"kind":"ExecCredential","apiVersion":"client.authentication.k8s.io/v1",)"
            R"("spec":{"interactive":false}})");
  // Not interactive: the plug-in reads an empty standard input, not ours.
  EXPECT_EQ(ReadText(dir_.Path("stdin")), "");
}

TEST_F(ExecPluginTest, ClusterInfoIsPassedWhenAskedFor) {
  ExecConfig config = Config();
  config.provide_cluster_info = true;
  // "PEM" comes out as its base64 form, "UEVN". The empty texts and the false flag do not appear
  // in the JSON at all.
  options_.cluster = ExecClusterInfo{"https://k.example:6443", "", false, "PEM", ""};
  ASSERT_TRUE(RunExecPlugin(config, options_));
  EXPECT_EQ(ReadText(dir_.Path("exec-info")),
            R"({"kind":"ExecCredential","apiVersion":"client.authentication.k8s.io/v1",)"
            R"("spec":{"cluster":{"server":"https://k.example:6443",)"
            R"("certificate-authority-data":"UEVN"},"interactive":false}})");
}

// The provider reads the time through a lambda that refers to now, so assigning to now moves its
// clock. At 09:59:59 the credential is still used; at 10:00:00, the expiry itself, it is already
// too old and the plug-in runs again.
TEST_F(ExecPluginTest, CredentialIsKeptUntilItExpires) {
  system_clock::time_point now = *ParseRfc3339("2030-01-01T09:00:00Z");
  ExecCredentialProvider provider(Config("2030-01-01T10:00:00Z"), options_, [&] { return now; });
  auto first = provider.Get();
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(first->token, "tok-1");
  EXPECT_EQ(first->expiry, ParseRfc3339("2030-01-01T10:00:00Z"));
  now = *ParseRfc3339("2030-01-01T09:59:59Z");
  EXPECT_EQ(provider.Get()->token, "tok-1");
  EXPECT_EQ(Runs(), 1);
  now = *ParseRfc3339("2030-01-01T10:00:00Z");
  EXPECT_EQ(provider.Get()->token, "tok-2");
  EXPECT_EQ(Runs(), 2);
}

// With no expiry, repeated calls to Get share one run. Refresh runs the plug-in regardless and
// replaces what is kept, so the next Get returns tok-2 without a third run.
TEST_F(ExecPluginTest, CredentialWithoutExpiryLastsForTheProcessUntilRefreshed) {
  ExecCredentialProvider provider(Config(), options_);
  EXPECT_EQ(provider.Get()->token, "tok-1");
  EXPECT_EQ(provider.Get()->token, "tok-1");
  EXPECT_EQ(Runs(), 1);
  EXPECT_EQ(provider.Refresh()->token, "tok-2");
  EXPECT_EQ(provider.Get()->token, "tok-2");
  EXPECT_EQ(Runs(), 2);
}

TEST_F(ExecPluginTest, Failures) {
  WriteText(dir_.Path("fails.sh"), "#!/bin/sh\necho broken >&2\nexit 3\n", 0755);
  WriteText(dir_.Path("prints-text.sh"), "#!/bin/sh\necho hello\n", 0755);
  WriteText(dir_.Path("not-executable.sh"), "#!/bin/sh\n", 0644);
  // With exec, cat takes the place of the shell, so the process to be stopped is the one that
  // writes and not a parent of it.
  WriteText(dir_.Path("endless.sh"), "#!/bin/sh\nexec cat /dev/zero\n", 0755);
  // The search path is the temporary directory alone. Bare names such as "fails.sh" are found
  // there, and an installed program cannot change a result.
  MapEnvironment path_env(std::map<std::string, std::string>{{"PATH", dir_.path()}});
  struct Case {
    std::string name;
    std::string command;
    std::string api_version;
    std::string mode;
    std::string hint;
    std::string error;
  };
  const std::string v1 = "client.authentication.k8s.io/v1";
  // Two cases use fails.sh but do not expect exit code 3: the bad API version and the missing
  // terminal are reported in its place. The file without execute permission gets the same error as
  // a missing one.
  const Case cases[] = {
      {"missing, with hint", "vn-no-such-plugin", v1, "Never",
       "Install vn-no-such-plugin:\n  apt install vn-login",
       "exec: executable vn-no-such-plugin not found\n\nInstall vn-no-such-plugin:\n  apt install "
       "vn-login"},
      {"missing, no hint", dir_.Path("absent"), v1, "Never", "",
       "exec: executable " + dir_.Path("absent") + " not found"},
      {"not executable", "not-executable.sh", v1, "Never", "",
       "exec: executable not-executable.sh not found"},
      {"exit status", "fails.sh", v1, "Never", "",
       "exec: executable fails.sh failed with exit code 3"},
      {"not JSON", "prints-text.sh", v1, "Never", "",
       "decoding stdout: the plugin did not print an ExecCredential JSON object"},
      {"bad API version", "fails.sh", "client.authentication.k8s.io/v1alpha1", "Never", "",
       "exec plugin: invalid apiVersion \"client.authentication.k8s.io/v1alpha1\""},
      // Output that never ends is cut off, the plugin stopped.
      {"endless output", "endless.sh", v1, "Never", "",
       "exec: " + dir_.Path("endless.sh") + ": the plugin wrote more than 64 MiB to standard output"},
      {"interactive without a terminal", "fails.sh", v1, "Always", "",
       "exec plugin cannot support interactive mode: standard input is not a terminal"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ExecConfig config;
    config.api_version = test.api_version;
    config.command = test.command;
    config.interactive_mode = test.mode;
    config.install_hint = test.hint;
    // A copy for each case leaves the fixture's options alone. It points to path_env, which has to
    // outlive the run.
    ExecRunOptions options = options_;
    options.env = &path_env;
    auto cred = RunExecPlugin(config, options);
    ASSERT_FALSE(cred);
    EXPECT_EQ(cred.error().message, test.error);
  }
}

// Found by fuzzing: times past 2262 overflowed the clock's nanoseconds and wrapped around.
TEST(ParseRfc3339Test, TimesBeyondTheClockAreHeldAtItsEnds) {
  // The negative offset is added to reach UTC, which carries this time into the year 10000.
  EXPECT_EQ(ParseRfc3339("9999-12-31T23:59:59-23:59"), system_clock::time_point::max());
  EXPECT_EQ(ParseRfc3339("2262-04-12T00:00:00Z"), system_clock::time_point::max());
  EXPECT_EQ(ParseRfc3339("0001-01-01T00:00:00Z"), system_clock::time_point::min());
  // A signed 64-bit count of nanoseconds ends at about 23:47:16.85 on this day. This time lies
  // some 1.35 seconds before that and must be kept exactly, not held at the end.
  auto inside = ParseRfc3339("2262-04-11T23:47:15.5Z");
  ASSERT_TRUE(inside);
  EXPECT_LT(*inside, system_clock::time_point::max());
  EXPECT_EQ(ParseRfc3339("1970-01-01T00:00:01.25+00:00"),
            system_clock::time_point(std::chrono::milliseconds(1250)));
}

TEST(ExecCredentialTest, ParsesTheAnswer) {
  const std::string v1 = "client.authentication.k8s.io/v1";
  struct Case {
    std::string json;
    std::string error;
  };
  // Each answer has one flaw. The first holds a usable token and fails on its version alone, as
  // v1beta1 was not the version asked for; the fourth shows that a certificate without its key is
  // an error of its own, apart from having no credential at all.
  const Case cases[] = {
      {R"({"apiVersion":"client.authentication.k8s.io/v1beta1","kind":"ExecCredential",)"
       R"("status":{"token":"t"}})",
       "exec plugin is configured to use API version client.authentication.k8s.io/v1, plugin "
       "returned version client.authentication.k8s.io/v1beta1"},
      {R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential"})",
       "exec plugin didn't return a status field"},
      {R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential",)"
       R"("status":{}})",
       "exec plugin didn't return a token or cert/key pair"},
      {R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential",)"
       R"("status":{"clientCertificateData":"C"}})",
       "exec plugin returned only certificate or key, not both"},
      {R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential",)"
       R"("status":{"token":"t","expirationTimestamp":"tomorrow"}})",
       "exec plugin returned an invalid expirationTimestamp \"tomorrow\""},
      {R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"Other","status":{}})",
       "decoding stdout: the plugin printed kind \"Other\", not ExecCredential"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.json);
    auto cred = ParseExecCredential(test.json, v1);
    ASSERT_FALSE(cred);
    EXPECT_EQ(cred.error().message, test.error);
  }
  auto pair = ParseExecCredential(
      R"({"apiVersion":"client.authentication.k8s.io/v1","kind":"ExecCredential",)"
      R"("status":{"clientCertificateData":"C\n","clientKeyData":"K\n",)"
      R"("expirationTimestamp":"2030-01-01T10:00:00+02:00"}})",
      v1);
  ASSERT_TRUE(pair) << pair.error().message;
  // The line break at the end of each PEM text is kept, and a credential without a token gives an
  // empty one. The expiry is turned into UTC: 10:00 at +02:00 is 08:00Z.
  EXPECT_EQ(pair->client_cert_pem, "C\n");
  EXPECT_EQ(pair->client_key_pem, "K\n");
  EXPECT_EQ(pair->token, "");
  EXPECT_EQ(pair->expiry, ParseRfc3339("2030-01-01T08:00:00Z"));
}

TEST(ExecCredentialTest, Rfc3339Times) {
  using std::chrono::seconds;
  auto epoch = [](long long s) { return system_clock::time_point(seconds(s)); };
  struct Case {
    std::string text;
    std::optional<system_clock::time_point> time;
  };
  // The second to fourth entries are one instant written three ways: 14:30:15 less 2:00 and
  // 10:00:15 plus 2:30 both give 12:30:15 UTC. Lower-case "t" and "z" are accepted. Refused are 29
  // February in a year that is not a leap year, a space for the "T", a missing zone and text after
  // the end.
  const Case cases[] = {
      {"1970-01-01T00:00:00Z", epoch(0)},
      {"2024-02-29T12:30:15Z", epoch(1709209815)},
      {"2024-02-29T14:30:15+02:00", epoch(1709209815)},
      {"2024-02-29T10:00:15-02:30", epoch(1709209815)},
      {"2024-02-29t12:30:15.5z", epoch(1709209815) + std::chrono::milliseconds(500)},
      {"2023-02-29T12:30:15Z", std::nullopt},
      {"2024-02-29 12:30:15Z", std::nullopt},
      {"2024-02-29T12:30:15", std::nullopt},
      {"2024-02-29T12:30:15Zjunk", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    // Both sides are optional, so a refused text has to give no value, and a wrong time cannot
    // pass for a refusal.
    EXPECT_EQ(ParseRfc3339(test.text), test.time);
  }
}

}  // namespace
}  // namespace vn::kube
