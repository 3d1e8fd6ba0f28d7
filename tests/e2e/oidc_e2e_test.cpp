// The device login against a real OpenID provider: the oidc-provider package, started with node
// from tests/peers/oidc on 127.0.0.1 over HTTPS with a test CA. The user's browser is a script
// that signs in and approves the device through the provider's own pages; later commands refresh
// the login against the same provider.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>

#include "e2e/harness.h"
#include "e2e/oidc_peer.h"
#include "fakes/fake_http_server.h"
#include "fakes/test_pki.h"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Json = nlohmann::json;

// RFC 3339 in UTC, `delta` from now.
std::string ExpiryFromNow(std::chrono::seconds delta) {
  std::time_t when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + delta);
  std::tm utc{};
  ::gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Keeps the permission bits and drops the file type: 0100600 & 07777 gives 0600. A file that
// cannot be read by stat yields 0, so a comparison with 0600 fails instead of passing by accident.
unsigned FileMode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Grants() compares these with the reported grant type as whole strings, so they must match what
// the provider's script writes exactly.
const char kRefreshGrant[] = "refresh_token";
const char kDeviceGrant[] = "urn:ietf:params:oauth:grant-type:device_code";

// Each test gets its own home directory, CA, provider process and admin server, so grant counts
// start at zero and no login carries over. Tests change env_ before a run to alter that run alone;
// Init() performs the login and Command() the later use of it.
class OidcE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // The skip returns from SetUp() with peer_ still null, and GoogleTest then does not run the
    // test body, so the bodies may use peer_ without a check.
    if (!OidcPeer::CanRun(why)) GTEST_SKIP() << "OIDC provider tests skipped: " << why;
    fs::create_directories(home_.dir() + "/pki");
    pki_ = MakeTestPki(home_.dir() + "/pki");
    peer_ = std::make_unique<OidcPeer>(
        std::map<std::string, std::string>{{"VN_OIDC_CERT", pki_.server.cert_file},
                                           {"VN_OIDC_KEY", pki_.server.key_file},
                                           {"VN_OIDC_INTERVAL", "1"}});
    // A fatal failure in SetUp() also keeps the body from running. The message includes the
    // provider's own output, which the last test in this file looks for in the JSON report.
    if (!peer_->failure().empty()) FAIL() << peer_->failure();
    ServeAdminApiFor(*peer_, admin_);
    // The kubeconfig path names a file that is not created, which keeps the machine's own cluster
    // settings out of the run. NODE_EXTRA_CA_CERTS makes node accept the test CA, since the
    // approval script talks to the provider over HTTPS as well.
    env_ = {{"KUBECONFIG", home_.dir() + "/no-such-kubeconfig"},
            {"BROWSER", OidcPeer::Dir() + "/approve-device.mjs"},
            {"NODE_EXTRA_CA_CERTS", pki_.ca_file},
            {"VN_TEST_LOGIN", "vn-admin"},
            {"VN_TEST_BROWSER_LOG", home_.dir() + "/browser.log"}};
  }

  // `input` answers the prompts in the order they appear, one line each: "n\ny\n" declines the
  // Schema Registry and then agrees to open the browser.
  RunResult Init(std::vector<std::string> extra, const std::string& input) {
    std::vector<std::string> args = {"init", "--auth-type", "device-oidc", "--api-url",
                                     admin_.url()};
    args.insert(args.end(), extra.begin(), extra.end());
    return home_.Run(args, input, env_);
  }
  // Runs with no input, so a refresh has to succeed without asking anything. Each successful run
  // sends one request to the admin server, which LastBearer() and the parallel test rely on.
  RunResult Command() { return home_.Run({"cluster"}, "", env_); }

  // Reads the file again on each call, because every plug-in run may have rewritten it.
  Json Stored() const { return Json::parse(home_.ReadFile("plugins/varnis/config.json")); }
  // Brings the expiry close without waiting for it. Only this field changes: the tokens stay those
  // the provider issued, so a refresh is a real one. The mode is set back to 0600 after the write,
  // so that later mode checks start from a known state.
  void SetStoredExpiry(const std::string& expiry) {
    Json stored = Stored();
    stored["expiry"] = expiry;
    home_.WriteFile("plugins/varnis/config.json", stored.dump(2));
    ::chmod(home_.plugin_config_path().c_str(), 0600);
  }
  std::string LastBearer() const {
    auto requests = admin_.requests();
    return requests.empty() ? "<none>" : requests.back().Header("Authorization");
  }
  std::string BrowserLog() const { return home_.ReadFile("browser.log"); }

  PluginHome home_;
  TestPki pki_;
  std::unique_ptr<OidcPeer> peer_;
  // Declared after peer_ and so destroyed before it: the /cliConfig handler holds a reference to
  // the provider and must not outlive it.
  FakeHttpServer admin_;
  std::map<std::string, std::string> env_;
};

TEST_F(OidcE2eTest, LogsInThroughTheProvidersPagesAndRefreshesLater) {
  RunResult init = Init({"--device-oidc-ca-cert", pki_.ca_file}, "n\ny\n");
  // A login that went wrong usually shows its cause on the browser side, hence the script's log in
  // the message; nothing below makes sense without a login.
  ASSERT_EQ(init.err, "") << BrowserLog();
  EXPECT_EQ(init.exit_status, 0);
  EXPECT_EQ(init.out,
            "\nIs there a Schema Registry Endpoint (y/n)?> n\n"
            "Open login page in the browser (y/n)?> y\n"
            "Login successful\n"
            "                          \n"
            "Varnis API endpoint:   " +
                admin_.url() +
                "   \n"
                "Authentication type:   device-oidc   \n"
                "Varnis API status:     OK   \n"
                "OK\n");
  EXPECT_THAT(BrowserLog(), HasSubstr("approved"));
  Json stored = Stored();
  EXPECT_EQ(stored["auth-type"], "device-oidc");
  EXPECT_EQ(stored["device-client-id"], "kubectl-vn");
  EXPECT_EQ(stored["token-url"], peer_->issuer() + "/token");
  EXPECT_EQ(stored["device-oidc-ca-cert"], pki_.ca_file);
  EXPECT_EQ(stored["skip-ssl-validation"], false);
  EXPECT_EQ(stored["operator-based"], true);
  EXPECT_EQ(stored["authentication"], "");
  EXPECT_EQ(stored["endpoints"]["api-url"], admin_.url());
  std::string access = stored["access-token"], refresh = stored["refresh-token"];
  EXPECT_FALSE(access.empty());
  EXPECT_FALSE(refresh.empty());
  // A year of this century rules out the zero time, year 0001, which stands for a token that does
  // not expire.
  EXPECT_THAT(stored["expiry"].get<std::string>(), StartsWith("20"));
  EXPECT_EQ(FileMode(home_.plugin_config_path()), 0600u);
  EXPECT_EQ(peer_->Grants(kDeviceGrant), 1);
  EXPECT_TRUE(admin_.unexpected().empty());

  // A token 60 seconds from expiry is used as it is.
  SetStoredExpiry(ExpiryFromNow(std::chrono::seconds(60)));
  RunResult fresh = Command();
  EXPECT_EQ(fresh.err, "");
  // The token from the login went out unchanged, and the count of refresh grants below is still
  // zero.
  EXPECT_EQ(LastBearer(), "Bearer " + access);
  EXPECT_EQ(peer_->Grants(kRefreshGrant), 0);

  // Five seconds from expiry it is refreshed; the provider rotates the refresh token, so the
  // second refresh works only because the first one stored the new refresh token.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    SetStoredExpiry(ExpiryFromNow(std::chrono::seconds(5)));
    RunResult refreshed = Command();
    EXPECT_EQ(refreshed.err, "");
    // The provider counts from its start, so the total equals the round: 1, then 2.
    EXPECT_EQ(peer_->Grants(kRefreshGrant), round);
    Json now = Stored();
    // Compared with the tokens of the round before, since both variables move on at the end of the
    // loop; comparing with the login's tokens would not prove that the second round changed
    // anything.
    EXPECT_NE(now["access-token"], access);
    EXPECT_NE(now["refresh-token"], refresh);
    // The command that refreshed must already use the new token for its own request, not just
    // store it for the next one.
    EXPECT_EQ(LastBearer(), "Bearer " + now["access-token"].get<std::string>());
    EXPECT_EQ(FileMode(home_.plugin_config_path()), 0600u);
    access = now["access-token"];
    refresh = now["refresh-token"];
  }
}

TEST_F(OidcE2eTest, AnUnknownAuthorityCanBeTrustedOnTheSpotWithTracingOn) {
  env_["NIMBRA_TRACE"] = "true";
  env_["ORBCTL_TRACE"] = "true";
  // The certificate question comes between the other two: "n" for the registry, "2" to add a
  // certificate, its path, then "y" for the browser.
  RunResult init = Init({}, "n\n2\n" + pki_.ca_file + "\ny\n");
  EXPECT_THAT(init.out,
              HasSubstr("The OIDC server's certificate is not signed by a known authority. Select "
                        "one of the below options to proceed\n1. Continue with insecure "
                        "connection\n2. Add new certificate or bundle to trusted store\n3. "
                        "Terminate command\nEnter a number> 2\nEnter the location where the "
                        "certificate or bundle is stored> " +
                        pki_.ca_file + "\n"));
  EXPECT_THAT(init.out, HasSubstr("Login successful\n"));
  EXPECT_THAT(init.err, HasSubstr("REQUEST:"));  // the admin API requests are traced
  // The path typed at the prompt ends up in the same field as one given with
  // --device-oidc-ca-cert.
  EXPECT_EQ(Stored()["device-oidc-ca-cert"], pki_.ca_file);
  // Kept now because the refresh below replaces both tokens in the file, and the old pair must be
  // searched for too.
  const std::string first_access = Stored()["access-token"];
  const std::string first_refresh = Stored()["refresh-token"];

  SetStoredExpiry(ExpiryFromNow(std::chrono::seconds(5)));
  RunResult refreshed = Command();
  EXPECT_THAT(refreshed.err, HasSubstr("Authorization: [PRIVATE DATA HIDDEN]"));
  EXPECT_EQ(peer_->Grants(kRefreshGrant), 1);

  Json stored = Stored();
  // Both streams of both runs, searched for the tokens from before and after the refresh.
  std::string everything = init.out + init.err + refreshed.out + refreshed.err;
  for (const std::string& secret :
       {first_access, first_refresh, stored["access-token"].get<std::string>(),
        stored["refresh-token"].get<std::string>()}) {
    // Searching for an empty string succeeds at position 0, which would be reported as a leaked
    // token.
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(everything.find(secret), std::string::npos);
  }
  // Not even the scheme may show: the trace replaces the whole header value.
  EXPECT_EQ(everything.find("Bearer "), std::string::npos);
}

TEST_F(OidcE2eTest, AnAuthorityNamedBySslCertFileIsKnownWithoutAsking) {
  env_["SSL_CERT_FILE"] = pki_.ca_file;
  RunResult init = Init({}, "n\ny\n");
  EXPECT_EQ(init.err, "") << BrowserLog();
  // Not needs no qualifier here: its argument is a type from the testing namespace, so
  // argument-dependent lookup finds it.
  EXPECT_THAT(init.out, Not(HasSubstr("not signed by a known authority")));
  EXPECT_THAT(init.out, HasSubstr("Login successful\n"));
  // No CA path is stored, so each later command depends on the variable being set again.
  EXPECT_EQ(Stored()["device-oidc-ca-cert"], "");
  EXPECT_EQ(Stored()["skip-ssl-validation"], false);

  SetStoredExpiry(ExpiryFromNow(std::chrono::seconds(5)));
  RunResult refreshed = Command();
  EXPECT_EQ(refreshed.err, "");
  EXPECT_EQ(peer_->Grants(kRefreshGrant), 1);
  // Without it the provider's authority is unknown again: the refresh fails, with the hint.
  SetStoredExpiry(ExpiryFromNow(std::chrono::seconds(5)));
  // With neither the variable nor a stored path, the next refresh has no way to verify the
  // provider.
  env_.erase("SSL_CERT_FILE");
  RunResult unknown = Command();
  EXPECT_THAT(unknown.err, HasSubstr("SSL certificate problem"));
  EXPECT_THAT(unknown.err, HasSubstr("SSL_CERT_FILE"));
}

TEST_F(OidcE2eTest, ContinuingInsecurelyStillRefreshesLater) {
  RunResult init = Init({}, "n\n1\ny\n");
  EXPECT_THAT(init.out, HasSubstr("Enter a number> 1\n"));
  EXPECT_THAT(init.out, HasSubstr("Login successful\n"));
  // The choice is stored, which is why the refresh below passes without a CA and without a prompt.
  EXPECT_EQ(Stored()["skip-ssl-validation"], true);

  SetStoredExpiry(ExpiryFromNow(std::chrono::seconds(5)));
  RunResult refreshed = Command();
  EXPECT_EQ(refreshed.err, "");
  EXPECT_EQ(peer_->Grants(kRefreshGrant), 1);
}

TEST_F(OidcE2eTest, CommandsStartedAtOnceSpendTheRefreshTokenOnce) {
  RunResult init = Init({"--device-oidc-ca-cert", pki_.ca_file}, "n\ny\n");
  ASSERT_THAT(init.out, HasSubstr("Login successful\n")) << init.err;
  SetStoredExpiry(ExpiryFromNow(std::chrono::seconds(5)));
  // Drops what the login sent, so that the count below covers the four commands alone.
  admin_.ClearRequests();

  // Several at once, so that without the lock some would surely overlap.
  std::vector<std::future<RunResult>> runs;
  for (int i = 0; i < 4; ++i) {
    // The explicit policy matters: with the default one a run may be deferred until get(), and the
    // commands would then go one after another.
    runs.push_back(std::async(std::launch::async, [this] { return Command(); }));
  }
  // A command that finds the lock taken waits for it, and says so once if the wait lasts.
  const std::string waiting =
      "Waiting for the token refresh lock " + home_.plugin_config_path() + ".lock\n";
  // get() waits for each run, so the grant count and the requests read afterwards are final.
  for (auto& run : runs) EXPECT_THAT(run.get().err, ::testing::AnyOf("", waiting));
  // One command refreshes; the other three must pick up the token it stored, as the equal bearer
  // values below confirm.
  EXPECT_EQ(peer_->Grants(kRefreshGrant), 1);
  auto requests = admin_.requests();
  ASSERT_EQ(requests.size(), 4u);
  std::string bearer = "Bearer " + Stored()["access-token"].get<std::string>();
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.Header("Authorization"), bearer);
  }

  // The stored refresh token is the live one.
  SetStoredExpiry(ExpiryFromNow(std::chrono::seconds(5)));
  EXPECT_EQ(Command().err, "");
  EXPECT_EQ(peer_->Grants(kRefreshGrant), 2);
}

TEST_F(OidcE2eTest, AUserWithoutTheAdminRoleIsRefused) {
  env_["VN_TEST_LOGIN"] = "case-admin";  // holds "Admin" and "VARNIS-ADMIN" only
  RunResult init = Init({"--device-oidc-ca-cert", pki_.ca_file}, "n\ny\n");
  EXPECT_EQ(init.err,
            "FAILED\nAuthentication failed.\nUser case-admin does not have admin "
            "role.\n\n\n");
  EXPECT_THAT(init.out, ::testing::Not(HasSubstr("Login successful")));
  // The provider did let the user sign in, but a login refused for its role must leave no token
  // behind.
  EXPECT_EQ(Stored()["access-token"], "");
  EXPECT_EQ(FileMode(home_.plugin_config_path()), 0600u);
}

TEST_F(OidcE2eTest, WithoutABrowserTheLoginIsFinishedElsewhere) {
  // The opener fails, and "another device" (a background approval) completes the login with the
  // address and code the plug-in printed.
  std::string opener = home_.dir() + "/broken-opener";
  // The approval runs in the background with its output discarded, so the opener can exit with
  // status 3 at once while the login is still completed. The first argument is the address the
  // plug-in passes to its browser.
  home_.WriteFile("broken-opener", "#!/bin/sh\n'" + OidcPeer::Dir() +
                                       "/approve-device.mjs' \"$1\" >/dev/null 2>&1 &\nexit 3\n");
  ::chmod(opener.c_str(), 0755);
  env_["BROWSER"] = opener;
  RunResult init = Init({"--device-oidc-ca-cert", pki_.ca_file}, "n\ny\n");
  EXPECT_EQ(init.err, "");
  // The expected text stops before the code, which is not known in advance.
  EXPECT_THAT(init.out, HasSubstr("The browser could not be opened: " + opener +
                                  " exited with status 3\nTo log in, open " + peer_->issuer() +
                                  "/device on any device and enter the code "));
  EXPECT_THAT(init.out, HasSubstr("Login successful\n"));
}

// A provider that dies at start (as one does on a Node.js it does not support) fails each login
// test with what it printed, and the test program goes on: the tests run after them pass.
TEST(OidcPeerFailureTest, AProviderThatDiesAtStartFailsOnlyTheLoginTests) {
  std::string why;
  if (!OidcPeer::CanRun(why)) GTEST_SKIP() << "OIDC provider tests skipped: " << why;
  PluginHome home;
  home.WriteFile("dying-provider.mjs", "throw new TypeError('URL.parse is not a function');\n");
  // Starts this test binary again with the broken provider script. The filter leaves out the
  // present test, so it does not start itself over and over, and adds one suite that needs no
  // provider.
  RunResult run =
      home.RunProgram({"/proc/self/exe", "--gtest_filter=OidcE2eTest.*:TopicCreateTest.*",
                       "--gtest_output=json:" + home.dir() + "/report.json"},
                      "",
                      {{"VN_BINARY", PluginBinary()},
                       {"VN_SOURCE_DIR", std::getenv("VN_SOURCE_DIR")},
                       {"VN_TEST_OIDC_PROVIDER", home.dir() + "/dying-provider.mjs"}});
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;  // failed tests, no abort

  // Parsing without exceptions turns a missing or cut-off report into a discarded value, and the
  // assertion below then shows what the run printed.
  Json parsed = Json::parse(home.ReadFile("report.json"), nullptr, false);
  ASSERT_TRUE(parsed.is_object() && parsed["testsuites"].is_array()) << run.out << run.err;
  const Json& suites = parsed["testsuites"];
  ASSERT_EQ(suites.size(), 2u) << suites.dump(2);
  EXPECT_EQ(suites[0]["name"], "OidcE2eTest");
  EXPECT_EQ(suites[1]["name"], "TopicCreateTest");
  for (const Json& test : suites[0]["testsuite"]) {
    SCOPED_TRACE(test["name"].get<std::string>());
    // A passed test has no "failures" key, and reading an absent key from a const Json is
    // undefined, so the check must stop the test here.
    ASSERT_TRUE(test.contains("failures"));
    const std::string failure = test["failures"][0]["failure"];
    EXPECT_THAT(failure, HasSubstr("the OIDC provider (node " + home.dir() +
                                   "/dying-provider.mjs) did not start: it exited with status 1. "
                                   "Its output:\n"));
    EXPECT_THAT(failure, HasSubstr("TypeError: URL.parse is not a function\n"));
  }
  for (const Json& test : suites[1]["testsuite"]) {
    EXPECT_FALSE(test.contains("failures")) << test.dump(2);
    // A skipped test has no failures either; the result tells that it really ran.
    EXPECT_EQ(test["result"], "COMPLETED");
  }
}

}  // namespace
}  // namespace vn::testing
