/*
 * Checks how configuration paths follow from environment variables, and how the plug-in context
 * and the host settings work on top of them. Environments are maps handed to the code, so the
 * results do not depend on the variables of the machine running the tests. Where files matter,
 * NIMBRA_CONFIG_HOME or a direct path leads into a temporary directory, and loading, saving and
 * failing happen on real files there. The context tests reach the host settings and the plug-in's
 * own store through one object, while the HostConfig tests compare the saved text byte for byte.
 */
#include "config/plugin_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "config/paths.h"
#include "config/temp_home.h"
#include "core/abort.h"

namespace vn::config {
namespace {

using testing::Mode;
using testing::ReadText;
using testing::TempDir;
using testing::WriteText;

TEST(PathsTest, ConfigurationDirectoryRules) {
  TempDir dir;
  // Only "with" gets a .nimbra directory. No .quelm is ever created, so the cases ending in it
  // show that it is the fallback name and need not exist.
  std::filesystem::create_directories(dir.Path("with/.nimbra"));
  std::filesystem::create_directories(dir.Path("without"));
  const std::string with = dir.Path("with"), without = dir.Path("without");
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::string config_dir;
  };
  // NIMBRA_CONFIG_HOME is taken as it stands, with nothing appended. Otherwise a home variable
  // names the parent, and .nimbra is used below it if present. The chosen home decides even when a
  // later one has a .nimbra: NIMBRA_HOME=without with QUELM_HOME=with gives without/.quelm, not
  // with/.nimbra.
  const Case cases[] = {
      {"config home wins", {{"NIMBRA_CONFIG_HOME", "/c"}, {"NIMBRA_HOME", with}}, "/c"},
      {"existing .nimbra", {{"NIMBRA_HOME", with}, {"HOME", without}}, with + "/.nimbra"},
      {"no .nimbra", {{"NIMBRA_HOME", without}}, without + "/.quelm"},
      {"quelm home", {{"QUELM_HOME", with}}, with + "/.nimbra"},
      {"nimbra before quelm",
       {{"NIMBRA_HOME", without}, {"QUELM_HOME", with}},
       without + "/.quelm"},
      {"empty values skipped",
       {{"NIMBRA_CONFIG_HOME", ""}, {"NIMBRA_HOME", ""}, {"HOME", with}},
       with + "/.nimbra"},
      {"user home", {{"HOME", without}}, without + "/.quelm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapEnvironment env(c.env);
    EXPECT_EQ(ConfigurationDir(env), c.config_dir);
    // The host file and the plug-in paths hang off the same directory, so a wrong choice shows up
    // in all four checks.
    EXPECT_EQ(HostConfigPath(env), c.config_dir + "/config.json");
    EXPECT_EQ(PluginDir(env, "varnis"), c.config_dir + "/plugins/varnis");
    EXPECT_EQ(PluginConfigPath(env, "varnis"), c.config_dir + "/plugins/varnis/config.json");
  }
}

// ORBCTL_HOME is used whole, while HOME gets "/.orbctl" appended. An empty ORBCTL_HOME counts as
// unset, and a trailing slash on HOME is not doubled.
TEST(PathsTest, PluginHome) {
  EXPECT_EQ(GetConfigFilePaths(MapEnvironment({{"ORBCTL_HOME", "/o"}, {"HOME", "/h"}})), "/o");
  EXPECT_EQ(GetConfigFilePaths(MapEnvironment({{"ORBCTL_HOME", ""}, {"HOME", "/h"}})),
            "/h/.orbctl");
  // Two string literals in braces can also match a constructor taking a pair of iterators, so the
  // map type is spelled out for this single entry.
  EXPECT_EQ(GetConfigFilePaths(MapEnvironment(std::map<std::string, std::string>{{"HOME", "/h/"}})),
            "/h/.orbctl");
}

TEST(PluginContextTest, UsesTheDirectoriesOfTheEnvironment) {
  TempDir dir;
  MapEnvironment env({{"NIMBRA_CONFIG_HOME", dir.Path("home")}});
  PluginContext context("varnis", env);
  EXPECT_EQ(context.PluginDirectory(), dir.Path("home/plugins/varnis"));
  EXPECT_EQ(context.Host().path(), dir.Path("home/config.json"));
  // This check must stay ahead of PluginConfig(), which creates the store's file and with it the
  // home directory.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("home")));  // nothing read yet
  // The store is loaded when first asked for.
  EXPECT_EQ(context.PluginConfig().path(), dir.Path("home/plugins/varnis/config.json"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path("home/plugins/varnis/config.json")));
}

TEST(PluginContextTest, AStoreThatCannotBeLoadedAborts) {
  TempDir dir;
  // A directory in place of the file makes the read itself fail. A path that is merely missing
  // would not do, because the store is then created.
  std::filesystem::create_directories(dir.Path("plugins/varnis/config.json"));
  MapEnvironment env({{"NIMBRA_CONFIG_HOME", dir.Path()}});
  PluginContext context("varnis", env);
  try {
    context.PluginConfig();
    // Reached only if the call returns normally; without this line the test would pass when
    // nothing is thrown.
    ADD_FAILURE() << "no abort";
  } catch (const AbortError& abort) {
    EXPECT_EQ(abort.value, "read " + dir.Path("plugins/varnis/config.json") + ": Is a directory");
  }
}

TEST(PluginContextTest, EnvironmentOverridesTraceAndColour) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string trace, color;
  };
  // NIMBRA_ variables win over QUELM_ ones, and both win over the file. An empty value falls
  // through to the next source, separately for each setting: an empty NIMBRA_TRACE with
  // QUELM_TRACE=q gives the trace "q", while the colour stays "false" from the file.
  const Case cases[] = {
      {{}, "/tmp/host-trace", "false"},
      {{{"NIMBRA_TRACE", "true"}, {"NIMBRA_COLOR", "true"}}, "true", "true"},
      {{{"QUELM_TRACE", "q"}, {"QUELM_COLOR", "qc"}}, "q", "qc"},
      {{{"NIMBRA_TRACE", "n"}, {"QUELM_TRACE", "q"}, {"NIMBRA_COLOR", "n"}, {"QUELM_COLOR", "q"}},
       "n",
       "n"},
      {{{"NIMBRA_TRACE", ""}, {"NIMBRA_COLOR", ""}}, "/tmp/host-trace", "false"},
      {{{"NIMBRA_TRACE", ""}, {"QUELM_TRACE", "q"}}, "q", "false"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The case is const, so its variables are copied before this round's directory is added to
    // them.
    auto vars = c.env;
    vars["NIMBRA_CONFIG_HOME"] = dir.Path();
    MapEnvironment env(vars);
    WriteText(dir.Path("config.json"),
              R"({"Trace": "/tmp/host-trace", "ColorEnabled": "false", "HTTPTimeout": 30.7,
                  "Locale": "de_DE"})");
    PluginContext context("varnis", env);
    ASSERT_TRUE(context.Load());
    EXPECT_EQ(context.Trace(), c.trace);
    EXPECT_EQ(context.ColorEnabled(), c.color);
    // The file holds 30.7; the fraction is cut off, as rounding would give 31.
    EXPECT_EQ(context.HTTPTimeout(), 30);
    EXPECT_EQ(context.Locale(), "de_DE");
  }
}

TEST(PluginContextTest, HostNamesFromTheEnvironment) {
  // One name is given with each prefix, so both spellings are seen to work. Load() is not needed
  // for these values.
  MapEnvironment env({{"QUELM_CLI", "q"}, {"NIMBRA_PLUGIN_NAMESPACE", "vn"}});
  PluginContext context("varnis", env);
  EXPECT_EQ(context.CLIName(), "q");
  EXPECT_EQ(context.CommandNamespace(), "vn");
}

TEST(HostConfigTest, MissingFileGetsTheDefaultContent) {
  TempDir dir;
  // With the umask cleared, the modes checked below are the ones the code asked for. A mask of 077
  // would turn 0666 into 0600 and hide the difference.
  mode_t old_umask = ::umask(0);
  HostConfig host(dir.Path("conf/config.json"));
  // Reading a setting makes sure the file has been created before the old umask comes back.
  EXPECT_EQ(host.Locale(), "");
  ::umask(old_umask);
  // Unset settings are written with their empty values, the keys are sorted, and the text ends
  // without a newline. The version is stamped although nothing was set.
  EXPECT_EQ(ReadText(dir.Path("conf/config.json")),
            "{\n"
            "  \"CloudName\": \"\",\n"
            "  \"ColorEnabled\": \"\",\n"
            "  \"HTTPTimeout\": 0,\n"
            "  \"Locale\": \"\",\n"
            "  \"SDKVersion\": \"0.8.2\",\n"
            "  \"SSLDisabled\": false,\n"
            "  \"Trace\": \"\"\n"
            "}");
  EXPECT_EQ(Mode(dir.Path("conf/config.json")), 0600u);
  EXPECT_EQ(Mode(dir.Path("conf")), 0700u);
  EXPECT_EQ(host.HTTPTimeout(), 0);
  EXPECT_FALSE(host.SSLDisabled());
}

TEST(HostConfigTest, EverySaveKeepsOtherSettingsAndStampsTheVersion) {
  TempDir dir;
  std::string path = dir.Path("config.json");
  WriteText(path, R"({"SDKVersion": "0.1.0", "Region": "eu<1>", "HTTPTimeout": "x"})");
  HostConfig host(path);
  EXPECT_EQ(host.HTTPTimeout(), 0);  // a setting of another kind reads as unset
  ASSERT_TRUE(host.SetCloudName("kubectl"));
  ASSERT_TRUE(host.SetSSLDisabled(true));
  EXPECT_EQ(host.CloudName(), "kubectl");
  EXPECT_TRUE(host.SSLDisabled());
  EXPECT_EQ(ReadText(path),
            "{\n"
            "  \"CloudName\": \"kubectl\",\n"
            "  \"HTTPTimeout\": \"x\",\n"
            "  \"Region\": \"eu\\u003c1\\u003e\",\n"
            "  \"SDKVersion\": \"0.8.2\",\n"
            "  \"SSLDisabled\": true\n"
            "}");
}

TEST(HostConfigTest, ASettingThatIsAlreadyStoredLeavesTheFileAlone) {
  TempDir dir;
  std::string path = dir.Path("config.json");
  // The compact form is the witness: a save writes indented text, so an unchanged file proves that
  // none took place.
  const std::string current = R"({"CloudName":"kubectl","SDKVersion":"0.8.2"})";
  WriteText(path, current);
  ASSERT_TRUE(HostConfig(path).SetCloudName("kubectl"));
  EXPECT_EQ(ReadText(path), current);

  // A file stamped by another version is saved again, so the stamp is brought up to date.
  WriteText(path, R"({"CloudName":"kubectl","SDKVersion":"0.1.0"})");
  ASSERT_TRUE(HostConfig(path).SetCloudName("kubectl"));
  EXPECT_EQ(ReadText(path), "{\n  \"CloudName\": \"kubectl\",\n  \"SDKVersion\": \"0.8.2\"\n}");
}

TEST(PluginContextTest, HostConfigurationFailuresAreConfigurationErrors) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path("config.json"));  // unreadable as a file
  MapEnvironment env({{"NIMBRA_CONFIG_HOME", dir.Path()}});
  PluginContext context("varnis", env);
  auto loaded = context.Load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message,
            "configuration error: read " + dir.Path("config.json") + ": Is a directory");
  // After a failed load a getter yields the empty value and does not throw, unlike PluginConfig()
  // on an unreadable store.
  EXPECT_EQ(context.Locale(), "");
  // A setter must report the load error again and not save, since saving would put a new file in
  // place of content that was never read.
  auto set = context.SetSSLDisabled(true);
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().message, loaded.error().message);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path("config.json")));
  // The plug-in's own store is separate and still works.
  EXPECT_TRUE(context.PluginConfig().Set("namespace", "ns"));
}

}  // namespace
}  // namespace vn::config
