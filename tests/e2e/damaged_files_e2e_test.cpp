// Damaged, odd or unwritable configuration files: the plug-in neither crashes, hangs, grows
// without end, leaks what a damaged file held, nor reports success for what it could not save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "e2e/process_runs.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr long kMemoryBoundKib = 100 * 1024;
const std::string kNoInit =
    "FAILED\nVarnis plugin is not initialized with API URL. Run 'kubectl vn init' to initialize "
    "configuration settings.\n\n";

// The backup a damaged file in `folder` (relative to the home, "" for the home itself) was
// moved to, as a full path; empty when there is none.
std::string Backup(const PluginHome& home, const std::string& folder) {
  std::string dir = folder.empty() ? home.dir() : home.dir() + "/" + folder;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("config.json.corrupt-")) return dir + "/" + name;
  }
  return "";
}

// What the log says of a file set aside: where it broke and where it went, nothing it held.
std::string SetAsideLine(const PluginHome& home, const std::string& folder,
                         const std::string& why) {
  std::string dir = folder.empty() ? home.dir() : home.dir() + "/" + folder;
  return "configuration file " + dir + "/config.json could not be read (" + why +
         "); moved it to " + Backup(home, folder) + " and started an empty one\n";
}

// The error stream without the date and time the log puts before each of its lines.
std::string WithoutLogStamp(const std::string& err) {
  // "2026/01/31 10:15:30 " is 20 characters.
  return err.size() > 20 && err[4] == '/' ? err.substr(20) : err;
}

TEST(DamagedFileTest, NestingBeyondTheLimitSetsTheFileAside) {
  const int kLevels = 100000;
  const std::string deep = "{\"x\":" + std::string(kLevels, '[') + std::string(kLevels, ']') + "}";
  // The first bracket too deep is at depth 1001: the object is level 1.
  const std::string why = "the content nests deeper than 1000 levels at line 1, column 1005";

  PluginHome plugin;
  plugin.WriteFile("plugins/varnis/config.json", deep);
  MeasuredRun topics = RunMeasured(plugin, {"topics"});
  EXPECT_EQ(topics.run.exit_status, 0);
  EXPECT_EQ(WithoutLogStamp(topics.run.err), SetAsideLine(plugin, "plugins/varnis", why) + kNoInit);
  EXPECT_LT(topics.max_rss_kib, kMemoryBoundKib);
  EXPECT_EQ(plugin.ReadFile(Backup(plugin, "plugins/varnis").substr(plugin.dir().size() + 1)),
            deep);

  PluginHome host;
  host.WriteFile("config.json", deep);
  MeasuredRun version = RunMeasured(host, {"--version"});
  EXPECT_EQ(version.run.exit_status, 0);
  EXPECT_EQ(version.run.out, "kubectl varnis version 12.2.0 (2512090932)\n");
  EXPECT_EQ(WithoutLogStamp(version.run.err), SetAsideLine(host, "", why));
  EXPECT_LT(version.max_rss_kib, kMemoryBoundKib);
}

TEST(DamagedFileTest, TheLogSaysWhereTheFileBrokeAndNothingItHeld) {
  struct Case {
    std::string content;
    std::string why;
  };
  const std::string token(5000, 'r');
  const Case cases[] = {
      {"{\n  \"auth-type\": \"scram-sha-512\",\n  \"authentication\": \"c2VjcmV0LXBhc3N3b3Jk",
       "the content is not valid JSON at line 3, column 42"},
      {"{\"refresh-token\": \"" + token + "\", oops}",
       "the content is not valid JSON at line 1, column 5023"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PluginHome home;
    home.WriteFile("plugins/varnis/config.json", c.content);
    RunResult run = home.Run({"topics"});
    EXPECT_EQ(WithoutLogStamp(run.err), SetAsideLine(home, "plugins/varnis", c.why) + kNoInit);
    EXPECT_THAT(run.err, Not(HasSubstr("c2VjcmV0")));
    EXPECT_THAT(run.err, Not(HasSubstr("rrrr")));
  }
}

TEST(SpecialFileTest, OnlyARegularFileIsAConfiguration) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "not a regular file"},
      {"a link to /dev/zero",
       [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
       "not a regular file"},
      {"a directory", [](const std::string& path) { fs::create_directory(path); },
       "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginHome plugin;
    fs::create_directories(plugin.dir() + "/plugins/varnis");
    c.make(plugin.plugin_config_path());
    MeasuredRun topics = RunMeasured(plugin, {"topics"});
    EXPECT_THAT(topics.run.out + topics.run.err,
                HasSubstr("read " + plugin.plugin_config_path() + ": " + c.reason));
    EXPECT_LT(topics.max_rss_kib, kMemoryBoundKib);

    PluginHome host;
    c.make(host.host_config_path());
    MeasuredRun version = RunMeasured(host, {"--version"});
    EXPECT_EQ(version.run.exit_status, 1);
    EXPECT_EQ(version.run.err,
              "configuration error: read " + host.host_config_path() + ": " + c.reason + "\n");
    EXPECT_LT(version.max_rss_kib, kMemoryBoundKib);

    // The host configuration of the directory the environment names is only read for its
    // locale: one that is no regular file gives none, and the command goes on.
    PluginHome named;
    fs::create_directories(named.dir() + "/elsewhere");
    c.make(named.dir() + "/elsewhere/config.json");
    MeasuredRun located = RunMeasured(
        named, {"--version"},
        {.env = {{"NIMBRA_CONFIG_HOME", named.dir() + "/elsewhere"}}, .timeout_seconds = 30});
    EXPECT_EQ(located.run.exit_status, 0);
    EXPECT_EQ(located.run.out, "kubectl varnis version 12.2.0 (2512090932)\n");
    EXPECT_EQ(located.run.err, "");
    EXPECT_LT(located.max_rss_kib, kMemoryBoundKib);
  }
}

TEST(SymlinkTest, ALinkedConfigurationIsReadAndSavedThroughItsLink) {
  PluginHome home;
  FakeHttpServer server;
  server.On("GET", "/liveness", FakeResponse{200, R"({"status":"OK"})"});
  server.On("GET", "/ui/authenticateKafkaUser", FakeResponse{200, "{}"});
  home.WriteFile("dotfiles/plugin.json", "{}");
  home.WriteFile("dotfiles/host.json", "{}");
  fs::create_directories(home.dir() + "/plugins/varnis");
  fs::create_symlink("../../dotfiles/plugin.json", home.plugin_config_path());
  fs::create_symlink(home.dir() + "/dotfiles/host.json", home.host_config_path());

  RunResult run = home.Run({"init", "--auth-type", "scram-sha-512", "--username", "alice",
                            "--password", "pw", "--api-url", server.url()},
                           "n\n", {{"KUBECONFIG", home.dir() + "/none"}});
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::is_symlink(home.plugin_config_path()));
  EXPECT_TRUE(fs::is_symlink(home.host_config_path()));
  EXPECT_THAT(home.ReadFile("dotfiles/plugin.json"), HasSubstr("\"api-url\": \"" + server.url()));
  EXPECT_THAT(home.ReadFile("dotfiles/host.json"), HasSubstr("\"CloudName\": \"kubectl\""));

  // A later command reads what init saved through the link.
  server.On("GET", "/ui/topics", FakeResponse{200, "[]"});
  EXPECT_EQ(home.Run({"topics"}).out, "OK\nNo topics found.\n");
}

TEST(InitSaveTest, ACredentialThatCannotBeSavedStopsInitBeforeAnyCheck) {
  Fixture f;
  f.server.On("GET", "/liveness", FakeResponse{200, R"({"status":"OK"})"});
  f.server.On("GET", "/ui/authenticateKafkaUser", FakeResponse{200, "{}"});
  // The host configuration already says what a run stores in it, so only init has to save.
  f.home.WriteFile("config.json", R"({"CloudName": "kubectl", "SDKVersion": "0.8.2"})");
  const std::string before = f.home.ReadFile("plugins/varnis/config.json");
  // A file size limit makes every save fail as a full disk does (the signal it would send is
  // ignored, so the write reports the failure).
  RunResult run = RunShell(f.home,
                           "trap '' XFSZ; exec prlimit --fsize=64 -- kubectl-vn init --auth-type "
                           "scram-sha-512 --username alice --password wrong --api-url " +
                               f.server.url(),
                           {{"KUBECONFIG", f.home.dir() + "/none"}});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("FAILED\nUnable to save plugin config: write " +
                                 f.home.plugin_config_path() + ": File too large\n\n"));
  // A line of its own: the temporary home's random name may hold the letters.
  EXPECT_THAT(run.err, Not(::testing::ContainsRegex("(^|\n)OK\n")));
  EXPECT_TRUE(f.server.requests().empty());
  EXPECT_EQ(f.home.ReadFile("plugins/varnis/config.json"), before);
}

TEST(HeaderValueTest, AStoredValueWithALineBreakIsAConfigurationProblem) {
  Fixture f;
  f.home.WriteScramConfig(f.server.url());
  f.home.WriteFile("plugins/varnis/config.json",
                   "{\"auth-type\": \"scram-sha-512\", \"authentication\": "
                   "\"dXNlcjpwYXNz\\r\\nX-Injected: yes\", \"endpoints\": {\"api-url\": \"" +
                       f.server.url() + "\"}}");
  RunResult run = f.home.Run({"topics"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, Failure("There was a problem with the plugin configuration:\nthe stored "
                             "'authentication' holds a line break, which an HTTP header cannot "
                             "carry"));
  EXPECT_TRUE(f.server.requests().empty());
}

}  // namespace
}  // namespace vn::testing
