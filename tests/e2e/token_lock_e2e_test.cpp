// The token refresh lock: a command whose login another command is refreshing waits for it, but
// not for ever when that command is stopped or hung.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;

// A device login whose access token is good for years: no refresh, only the lock.
void WriteDeviceLogin(const PluginHome& home, const std::string& url) {
  home.WriteFile("plugins/varnis/config.json",
                 R"({"auth-type":"device-oidc","endpoints":{"api-url":")" + url +
                     R"("},"device-client-id":"cli","token-url":")" + url +
                     R"(/token","access-token":"at","refresh-token":"rt",)"
                     R"("expiry":"2999-01-01T00:00:00Z"})");
}

TEST(TokenLockTest, HeldLockIsWaitedForAtMostTheHttpTimeout) {
  struct Case {
    std::string host_config;  // config.json of the host
    double least_seconds, most_seconds;
  };
  const Case cases[] = {
      {R"({"HTTPTimeout": 2})", 1.8, 10},
      {R"({"HTTPTimeout": 1})", 0.8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_config);
    Fixture f;
    f.server.On("GET", "/ui/topics", FakeResponse{200, "[]"});
    WriteDeviceLogin(f.home, f.server.url());
    f.home.WriteFile("config.json", c.host_config);
    // This process holds the lock as a stopped command would.
    std::string lock_path = f.home.plugin_config_path() + ".lock";
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    auto started = std::chrono::steady_clock::now();
    RunResult run = f.home.Run({"topics"});
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(seconds, c.least_seconds);
    EXPECT_LT(seconds, c.most_seconds);
    const std::string waiting = "Waiting for the token refresh lock " + lock_path + "\n";
    EXPECT_EQ(run.err.find(waiting), 0u) << run.err;
    EXPECT_EQ(run.err.find(waiting, 1), std::string::npos);  // said once
    EXPECT_THAT(run.err, HasSubstr("FAILED\nAnother command holds the token refresh lock " +
                                   lock_path + "\n"));
    EXPECT_TRUE(f.server.requests().empty());

    // Released, the same command goes through at once and says nothing of a lock.
    ::close(fd);
    run = f.home.Run({"topics"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(f.server.requests().size(), 1u);
  }
}

TEST(TokenLockTest, ALockHeldForAMomentIsWaitedForWithoutAWord) {
  // As between two commands started at once, one of them refreshing the login.
  Fixture f;
  f.server.On("GET", "/ui/topics", FakeResponse{200, "[]"});
  WriteDeviceLogin(f.home, f.server.url());
  std::string lock_path = f.home.plugin_config_path() + ".lock";
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  std::future<RunResult> waiting =
      std::async(std::launch::async, [&f] { return f.home.Run({"topics"}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::close(fd);
  RunResult run = waiting.get();
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "OK\nNo topics found.\n");
  EXPECT_EQ(f.server.requests().size(), 1u);
}

}  // namespace
}  // namespace vn::testing
