// A plug-in store that cannot be loaded stops the command; a damaged one is set aside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/admin_fixture.h"

namespace vn::testing {
namespace {

TEST(PluginStoreTest, AStoreThatCannotBeLoadedAbortsWithStatusOne) {
  PluginHome home;
  const std::string path = home.plugin_config_path();
  std::filesystem::create_directories(path);  // unreadable as a file, even by root
  RunResult run = home.Run({"topics"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "read " + path + ": Is a directory");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(PluginStoreTest, AnUnreadableStoreAbortsAndIsKept) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  PluginHome home;
  home.WriteScramConfig("http://127.0.0.1:9");
  const std::string path = home.plugin_config_path();
  ::chmod(path.c_str(), 0);
  RunResult run = home.Run({"topics"});
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "open " + path + ": Permission denied");
  EXPECT_THAT(home.ReadFile("plugins/varnis/config.json"), ::testing::HasSubstr("dXNlcjpwYXNz"));
}

}  // namespace
}  // namespace vn::testing
