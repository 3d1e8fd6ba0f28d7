// A download written through a temporary file, interrupted by a signal: the file it was to
// replace stays as it was, no temporary file is left, and the process ends as the signal says.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;

// Starts `argv` in `dir` with `env` (inheriting nothing else), standard streams on /dev/null.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  // The signals' actions are the defaults, as from an interactive shell.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::string shell_command = "cd \"$0\" && exec \"$@\"";
  std::vector<std::string> full = {"/bin/sh", "-c", shell_command, dir};
  full.insert(full.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (std::string& a : full) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> env_text = env;
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  int started = posix_spawn(&pid, "/bin/sh", &actions, &attributes, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return started == 0 ? pid : -1;
}

// The temporary files beside `target`.
std::vector<std::string> Temporaries(const fs::path& target) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(target.parent_path())) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("." + target.filename().string() + ".tmp-")) names.push_back(name);
  }
  return names;
}

TEST(InterruptedWriteTest, SignalMidDownloadKeepsTheOldFileAndLeavesNoTemporary) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    Fixture f;
    WriteRegistryConfig(f.home, f.server.url());
    f.server.On("GET", "/registry/groups/default/artifacts",
                FakeResponse{200, R"({"artifacts":[{"id":"s1","name":"1"}],"count":1})"});
    // A slow archive: a piece every 20 ms, for far longer than the test waits.
    FakeResponse slow{200, "", "application/zip"};
    slow.stream = FakeResponse::Stream{size_t{1} << 30, [](size_t) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         return std::string(16 << 10, 'z');
                                       }};
    f.server.On("GET", "/registry/admin/export", slow);
    f.home.WriteFile("out/schemas.zip", "the old archive");
    fs::path target = f.home.dir() + "/out/schemas.zip";

    pid_t pid = Start({f.home.bin_dir() + "/kubectl-vn", "schemas-export", "--file",
                       "out/schemas.zip", "--force"},
                      {"HOME=" + f.home.dir(), "ORBCTL_HOME=" + f.home.dir(), "LANG=C",
                       "PATH=" + f.home.bin_dir() + ":/usr/bin:/bin"},
                      f.home.dir());
    ASSERT_GT(pid, 0);
    // Until part of the download has been written to the temporary file.
    bool writing = false;
    for (int i = 0; i < 500 && !writing; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (const std::string& name : Temporaries(target)) {
        std::error_code error;
        writing = writing || fs::file_size(target.parent_path() / name, error) > 0;
      }
    }
    ASSERT_TRUE(writing);
    ASSERT_EQ(::kill(pid, signal_number), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(f.home.ReadFile("out/schemas.zip"), "the old archive");
    EXPECT_THAT(Temporaries(target), ::testing::IsEmpty());
  }
}

}  // namespace
}  // namespace vn::testing
