/*
 * Checks how command-line arguments and an optional password from the environment become options.
 * ParseOptions returns either the filled options or an error with a message, so each test asserts
 * which one it got before reading it. Good input is compared field by field, bad input by its
 * message.
 */
#include "vn-sim/options.h"

#include <gtest/gtest.h>

namespace vn::sim {
namespace {

TEST(OptionsTest, DefaultsAndValues) {
  auto defaults = ParseOptions({}, std::nullopt);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->port, 9080);
  EXPECT_EQ(defaults->user, "demo");
  EXPECT_EQ(defaults->password, "");  // main() then makes a random one
  // -1 lies outside the range that --topics accepts (0 to 10000000), so an option left out can be
  // told from an explicit 0.
  EXPECT_EQ(defaults->topics, -1);
  EXPECT_EQ(defaults->page_size, 50);

  // Both spellings, "--port 0" and "--user=alice", are mixed in one call. Port 0 is the lowest
  // value allowed and must not be taken for a missing one.
  auto given =
      ParseOptions({"--port", "0", "--user=alice", "--password", "s3cret", "--topics", "100000",
                    "--page-size=20", "--tls-cert", "c.pem", "--tls-key", "k.pem", "--quiet"},
                   "from-env");
  ASSERT_TRUE(given);
  EXPECT_EQ(given->port, 0);
  EXPECT_EQ(given->user, "alice");
  EXPECT_EQ(given->password, "s3cret");  // the command line wins over VN_SIM_PASSWORD
  EXPECT_EQ(given->topics, 100000);
  EXPECT_EQ(given->page_size, 20);
  EXPECT_EQ(given->tls_cert, "c.pem");
  EXPECT_EQ(given->tls_key, "k.pem");
  EXPECT_TRUE(given->quiet);
  EXPECT_FALSE(given->pre_operator);
  EXPECT_EQ(given->oidc_issuer, "");
  EXPECT_EQ(given->write_kubeconfig, "");

  auto service = ParseOptions({"--oidc-issuer", "http://127.0.0.1:5556", "--oidc-client-id=cli",
                               "--pre-operator", "--write-kubeconfig", "/tmp/k"},
                              std::nullopt);
  ASSERT_TRUE(service);
  EXPECT_EQ(service->oidc_issuer, "http://127.0.0.1:5556");
  EXPECT_EQ(service->oidc_client_id, "cli");
  EXPECT_TRUE(service->pre_operator);
  EXPECT_EQ(service->write_kubeconfig, "/tmp/k");

  auto env = ParseOptions({}, "from-env");
  ASSERT_TRUE(env);
  EXPECT_EQ(env->password, "from-env");
}

TEST(OptionsTest, RefusesBadArguments) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The first entry spells out Case so that the element type of the braced list can be deduced;
  // the others then convert to it. A colon in the user name is refused because Basic credentials
  // are joined as user:password and split at the first colon.
  for (const Case& c : {
           Case{{"--port", "70000"},
                "option --port needs a whole number from 0 to 65535, not '70000'"},
           {{"--port"}, "option --port needs a value"},
           {{"--topics", "many"},
            "option --topics needs a whole number from 0 to 10000000, not 'many'"},
           {{"--page-size", "0"},
            "option --page-size needs a whole number from 1 to 1000, not '0'"},
           {{"--verbose"}, "unknown argument '--verbose'"},
           {{"--user", "a:b"}, "the user name must not be empty or contain ':'"},
           {{"--tls-cert", "c.pem"}, "--tls-cert and --tls-key go together"},
           {{"--oidc-issuer", "127.0.0.1:5556"},
            "--oidc-issuer needs an http:// or https:// address"},
           {{"--write-kubeconfig"}, "option --write-kubeconfig needs a value"},
       }) {
    auto options = ParseOptions(c.args, std::nullopt);
    ASSERT_FALSE(options);
    // The whole text is compared, so rewording a message or changing a limit in it means changing
    // this table too.
    EXPECT_EQ(options.error().message, c.message);
  }
}

}  // namespace
}  // namespace vn::sim
