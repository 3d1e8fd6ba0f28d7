// Runs the vn-sim program itself: its first line, its port handling, its password and its
// clean exit on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <regex>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable; the constructor below copies the
// inherited environment from it.
extern char** environ;

namespace vn::sim::testing {
namespace {

// A started vn-sim with pipes on its standard output and error.
class SimProcess {
 public:
  // Starts the program with the test's own environment plus `env`. An inherited VN_SIM_PASSWORD is
  // dropped first, so a test that passes none really runs without one, whatever the shell has set.
  SimProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    int out[2], err[2];
    // Close-on-exec keeps these descriptors out of other children. Otherwise a second simulator
    // would hold the write ends of the first one's pipes, and reading those would not reach the
    // end when the first one exits. The dup2 copies made below for 1 and 2 do not carry the flag,
    // so they survive the exec.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> argv_text = {VN_SIM_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    // The pointers refer to the characters inside argv_text, so that vector must be complete
    // before they are taken and must live until the spawn. The list ends with a null pointer, as
    // exec requires; envp below follows the same rules.
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("VN_SIM_PASSWORD=", 0) != 0) env_text.emplace_back(*e);
    for (const auto& [key, value] : env) env_text.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : env_text) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
      throw std::runtime_error("cannot start vn-sim");
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies of the write ends. If the parent kept these open, a read would
    // not see the end of the output after the child exits and would run into the 10 second limit.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~SimProcess() {
    // The child is killed only while Wait has not collected it. After that its process number may
    // belong to another process. The blocking waitpid then clears up the killed child, so no
    // zombie stays behind.
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }

  /// Reads standard output up to the first line break (or the end, or 10 seconds).
  std::string FirstLine() { return ReadUntil(out_, "\n"); }
  /// Reads standard error until `marker` shows up (or the end, or 10 seconds).
  std::string ErrorUntil(const std::string& marker) { return ReadUntil(err_, marker); }
  /// Reads standard error to its end (or 10 seconds): why a simulator did not start.
  std::string Errors() { return ReadUntil(err_, ""); }

  // Meant for the time before Wait has returned a status, while the process number still belongs
  // to this child.
  void Signal(int sig) { kill(pid_, sig); }
  /// The exit status, or -1 when it did not end normally within 10 seconds.
  int Wait() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // WNOHANG makes this a check that returns at once, repeated every 20 ms, so a program that
      // hangs fails the test instead of blocking it.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // Death by a signal is reported as 128 plus its number, as shells do. An unhandled SIGTERM
        // (15) would give 143, so an expected 0 proves that the program caught the signal and
        // ended by itself.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      usleep(20000);
    }
    return -1;
  }

 private:
  // Collects chunks of up to 256 bytes until the marker is in the text. The result can run past
  // the marker, and what was read is not kept for a later call. An empty marker means reading to
  // the end.
  static std::string ReadUntil(int fd, const std::string& marker) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((marker.empty() || text.find(marker) == std::string::npos) &&
           std::chrono::steady_clock::now() < deadline) {
      // Polling for at most 100 ms at a time lets the loop look at its deadline even when the
      // program writes nothing.
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  // Stays -1 until Wait has collected the child; the destructor relies on that to decide whether
  // there is still a process to kill.
  int status_ = -1;
};

int PortOf(const std::string& line) {
  std::smatch match;
  // The whole text must be this one line including its line break, so a line cut short by the time
  // limit or followed by more output gives -1, which the callers reject with ASSERT_GT.
  if (!std::regex_match(line, match,
                        std::regex(R"(vn-sim listening on http://127\.0\.0\.1:(\d+)\n)")))
    return -1;
  return std::stoi(match[1]);
}

TEST(BinaryTest, ServesOnAFreePortAndStopsOnSigterm) {
  // Port 0 lets the system choose a free port, so parallel runs do not collide. The first output
  // line is then the only way for the test to learn the number.
  SimProcess sim({"--port", "0", "--quiet"}, {{"VN_SIM_PASSWORD", "from-env"}});
  int port = PortOf(sim.FirstLine());
  // The streamed part is evaluated only when the assertion fails. Otherwise Errors would wait out
  // its 10 seconds on a simulator that is still running.
  ASSERT_GT(port, 0) << sim.Errors();
  httplib::Client client("127.0.0.1", port);
  client.set_basic_auth("demo", "from-env");
  auto topics = client.Get("/ui/topics?page=2");
  ASSERT_TRUE(topics);
  EXPECT_EQ(topics->status, 200);  // the realistic seed has 58 topics: two pages of 50
  EXPECT_NE(topics->get_header_value("Link").find("page=2>; rel=\"last\""), std::string::npos);

  // A second simulator on the same port says so and ends.
  SimProcess second({"--port", std::to_string(port)}, {{"VN_SIM_PASSWORD", "x"}});
  // Waiting before reading is fine here: the short message stays in the pipe after the process has
  // ended.
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_NE(second.ErrorUntil("\n").find("cannot listen on 127.0.0.1:" + std::to_string(port) +
                                         " (is the port taken? --port 0 picks a free one)"),
            std::string::npos);

  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.Wait(), 0);
}

TEST(BinaryTest, WithoutAPasswordItMakesOneAndSaysWhich) {
  SimProcess sim({"--port", "0", "--quiet"}, {});
  // The generated password is announced on standard error, apart from the listening line on
  // standard output, so the test reads it there before it can log in.
  std::string said = sim.ErrorUntil("\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(said, match, std::regex(R"(this run accepts demo / (\S+)\n)")))
      << said;
  std::string password = match[1];
  EXPECT_EQ(password.size(), 20u);
  int port = PortOf(sim.FirstLine());
  ASSERT_GT(port, 0) << sim.Errors();
  httplib::Client client("127.0.0.1", port);
  client.set_basic_auth("demo", password.c_str());
  EXPECT_EQ(client.Get("/admin/cluster")->status, 200);
  // A fixed password must be refused, which shows that the generated one is really what the server
  // compares with.
  client.set_basic_auth("demo", "demo-password");
  EXPECT_EQ(client.Get("/admin/cluster")->status, 401);
  sim.Signal(SIGINT);
  EXPECT_EQ(sim.Wait(), 0);
}

TEST(BinaryTest, RefusesBadArgumentsWithUsage) {
  SimProcess sim({"--port", "banana"}, {});
  // Bad arguments end with 2, while a port that cannot be opened ends with 1 in the test above, so
  // a script can tell the two apart.
  EXPECT_EQ(sim.Wait(), 2);
  std::string err = sim.ErrorUntil("Usage");
  EXPECT_NE(err.find("vn-sim: option --port needs a whole number from 0 to 65535, not 'banana'"),
            std::string::npos);
}

}  // namespace
}  // namespace vn::sim::testing
