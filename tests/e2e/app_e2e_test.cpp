/*
 * Checks how the command line behaves around its commands: the metadata record, version and help,
 * usage errors, when the HTTP library is loaded, and refusals over a missing or damaged
 * configuration. Each test makes its own PluginHome, writes a configuration into it where the case
 * needs one, and compares the status and both output streams of a run. A FakeHttpServer appears
 * where a test counts requests. Exit statuses differ by failure: 3 for an unknown topic, 1 for a
 * bad flag, and 0 for a command that prints FAILED.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

TEST(EntryTest, SendMetadataAnswersWithOneCompactRecord) {
  PluginHome home;
  RunResult run = home.Run({"SendMetadata"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  ASSERT_FALSE(run.out.empty());
  // The record ends at its closing brace, so a trailing line break counts as a change. The
  // assertion before it keeps back() from being called on an empty string.
  EXPECT_NE(run.out.back(), '\n');
  // ordered_json keeps the members in the order of the text. Plain json would sort them by name,
  // and the order check below would prove nothing.
  auto json = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_THAT(keys,
              ::testing::ElementsAre("Name", "Aliases", "Version", "MinCliVersion", "Namespaces",
                                     "Commands", "SDKVersion", "DelegateBashCompletion",
                                     "PrivateEndpointSupported", "IsAccessFromVPC"));
  EXPECT_THAT(
      run.out,
      StartsWith(
          R"({"Name":"varnis","Aliases":null,"Version":{"Major":12,"Minor":2,"Build":0},"MinCliVersion":{"Major":0,"Minor":4,"Build":3},"Namespaces":[{"ParentName":"","Name":"vn","Aliases":null,"Description":"Manage Mavrel Varnis","Stage":""}],"Commands":[{"Namespace":"vn","Name":"init")"));
  EXPECT_THAT(
      run.out,
      HasSubstr(
          R"("SDKVersion":{"Major":0,"Minor":8,"Build":2},"DelegateBashCompletion":false,"PrivateEndpointSupported":true,"IsAccessFromVPC":false})"));
  // Adding or removing a command means changing this count.
  EXPECT_EQ(json["Commands"].size(), 47u);
  // No "<", ">" or "&" appears unescaped in the usage texts.
  EXPECT_EQ(run.out.find('<'), std::string::npos);
}

// Under this other host name the command list is null, and even a known command such as topics
// ends as an unknown help topic.
TEST(EntryTest, OtherHostHasNoCommands) {
  PluginHome home;
  RunResult metadata = home.Run({"SendMetadata"}, "", {}, "orbctl-plugin-varnis");
  EXPECT_THAT(metadata.out, HasSubstr(R"("Commands":null)"));
  // An extra argument or lower-case spelling is not taken as the metadata request either; both
  // fall through to the help lookup.
  for (const auto& args :
       {std::vector<std::string>{"topics"}, {"SendMetadata", "x"}, {"sendmetadata"}}) {
    SCOPED_TRACE(args[0]);
    RunResult run = home.Run(args, "", {}, "orbctl-plugin-varnis");
    EXPECT_EQ(run.exit_status, 3);
    EXPECT_THAT(run.err, HasSubstr("No help topic for '" + args[0] + "'"));
  }
}

TEST(EntryTest, VersionHelpAndUnknownCommand) {
  PluginHome home;
  RunResult version = home.Run({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "kubectl varnis version 12.2.0 (2512090932)\n");

  RunResult help = home.Run({});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_THAT(help.out, HasSubstr("topic-partitions-set"));

  RunResult unknown = home.Run({"nope"});
  EXPECT_EQ(unknown.exit_status, 3);
  EXPECT_THAT(unknown.err, HasSubstr("No help topic for 'nope'"));

  RunResult bad_flag = home.Run({"topics", "--nope"});
  EXPECT_EQ(bad_flag.exit_status, 1);
  EXPECT_THAT(bad_flag.out, StartsWith("Incorrect Usage:"));
}

// The HTTP library and its dependencies are most of the start-up time: commands that make no
// request never load it. The dynamic loader reports every library it opens under LD_DEBUG=files.
TEST(EntryTest, OnlyCommandsThatMakeRequestsLoadTheHttpLibrary) {
  FakeHttpServer server;
  server.On("GET", "/admin/topics", FakeResponse{200, "[]"});
  PluginHome home;
  home.WriteScramConfig(server.url());
  // The loader writes this report to standard error, which is why the checks search err.
  const std::map<std::string, std::string> env = {{"LD_DEBUG", "files"}};
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"}, {"help"}, {"topics", "--nope"}}) {
    SCOPED_TRACE(args.front());
    EXPECT_THAT(home.Run(args, "", env).err, Not(HasSubstr("libcurl")));
  }
  // The counterpart to the loop: without a run that does show the library, the loop would also
  // pass where the loader reports nothing.
  RunResult topics = home.Run({"topics"}, "", env);
  EXPECT_EQ(topics.exit_status, 0) << topics.err;
  EXPECT_THAT(topics.err, HasSubstr("libcurl"));
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(DispatchTest, RefusesBeforeInitAndWithoutAuthType) {
  PluginHome home;
  RunResult before_init = home.Run({"topics"});
  EXPECT_EQ(before_init.exit_status, 0);
  EXPECT_EQ(before_init.err,
            "FAILED\nVarnis plugin is not initialized with API URL. Run 'kubectl vn init' to "
            "initialize configuration settings.\n\n");

  FakeHttpServer server;
  // An address without an authentication type gets past the first refusal and reaches the second.
  home.WriteFile("plugins/varnis/config.json",
                 "{\n  \"endpoints\": {\n    \"api-url\": \"" + server.url() + "\"\n  }\n}\n");
  RunResult no_auth = home.Run({"topics"});
  EXPECT_EQ(no_auth.exit_status, 0);
  EXPECT_EQ(no_auth.err,
            "FAILED\nVarnis plugin is not initialized with authentication type. Run 'kubectl vn "
            "init' to initialize configuration settings.\n\n");
  EXPECT_TRUE(server.requests().empty());
}

TEST(DispatchTest, DamagedConfigurationIsSetAsideNotLost) {
  PluginHome home;
  home.WriteFile("plugins/varnis/config.json", "{ not json");
  RunResult run = home.Run({"topics"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_THAT(run.err, HasSubstr("could not be read"));
  EXPECT_THAT(run.err, HasSubstr("FAILED\nVarnis plugin is not initialized with API URL."));
  bool kept = false;
  for (const auto& entry : std::filesystem::directory_iterator(home.dir() + "/plugins/varnis")) {
    // The text after "corrupt-" is not known here, so the copy is found by its prefix and
    // recognised by its unchanged content.
    if (entry.path().filename().string().starts_with("config.json.corrupt-"))
      kept = home.ReadFile("plugins/varnis/" + entry.path().filename().string()) == "{ not json";
  }
  EXPECT_TRUE(kept);
}

TEST(KubectlTest, RealKubectlFindsAndRunsThePlugin) {
  PluginHome home;
  RunResult run = home.RunProgram({"kubectl", "vn", "--version"});
  // Status 127 is the usual sign of a command that was not found.
  if (run.exit_status == 127 || run.err.find("spawn failed") != std::string::npos)
    GTEST_SKIP() << "kubectl is not installed";
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, "kubectl varnis version 12.2.0 (2512090932)\n");
  RunResult plugins = home.RunProgram({"kubectl", "plugin", "list"});
  EXPECT_THAT(plugins.out, HasSubstr("kubectl-vn"));
}

}  // namespace
}  // namespace vn::testing
