/*
 * Starts the plug-in in ways a plain run does not cover: under time and memory limits, from a
 * shell script, and with its output on terminals. The first two build a /bin/sh command line and
 * hand it to PluginHome::RunProgram. The terminal run spawns the program itself, because it needs
 * a pseudo-terminal for each output stream, and reads both until they close before it collects the
 * exit status.
 */
#include "e2e/process_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vn::testing {

namespace {

std::map<std::string, std::string> HomeEnvironment(const PluginHome& home,
                                                   const std::map<std::string, std::string>& env) {
  std::map<std::string, std::string> full = {
      {"HOME", home.dir()},
      {"ORBCTL_HOME", home.dir()},
      {"PATH", home.bin_dir() + ":/usr/local/bin:/usr/bin:/bin"},
      {"LANG", "C"},
  };
  // Applied last, so a caller's value replaces a default of the same name, PATH and HOME included.
  for (const auto& [key, value] : env) full[key] = value;
  return full;
}

// A terminal in raw mode: what is written reaches the other side unchanged.
void OpenRawTerminal(int& master, int& slave) {
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  termios mode{};
  ::tcgetattr(slave, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(slave, TCSANOW, &mode);
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
}

}  // namespace

MeasuredRun RunMeasured(const PluginHome& home, const std::vector<std::string>& args,
                        const MeasureOptions& options) {
  std::string rss_file = home.dir() + "/max-rss";
  // The limits wrap one another: timeout sends its signal first and a kill five seconds later, and
  // the address-space limit set by prlimit is inherited by time and the plug-in. The default of
  // 2048 MiB becomes 2147483648 bytes. The final "sh" fills $0, so the arguments appended next
  // start at $1 and reach the plug-in through "$@" without being split or expanded.
  std::vector<std::string> argv = {
      "/bin/sh", "-c",
      "exec timeout -k 5 " + std::to_string(options.timeout_seconds) +
          " prlimit --as=" + std::to_string(options.limit_mib * 1024 * 1024) +
          " -- /usr/bin/time -f %M -o \"$VN_RSS_FILE\" kubectl-vn \"$@\" < \"$VN_STDIN\"",
      "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::map<std::string, std::string> env = options.env;
  // Set after the caller's variables are copied, so these two names cannot be overridden. Passing
  // the paths as quoted variables keeps blanks in them from breaking the script.
  env["VN_RSS_FILE"] = rss_file;
  env["VN_STDIN"] = options.stdin_path;
  MeasuredRun measured;
  auto start = std::chrono::steady_clock::now();
  measured.run = home.RunProgram(argv, "", env);
  measured.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ifstream in(rss_file);
  std::string line, last;
  // time writes "Command exited with non-zero status N" before the figure when the run fails.
  while (std::getline(in, line)) last = line;
  // With no line to read, the figure stays at -1, which marks it as not measured.
  if (!last.empty()) measured.max_rss_kib = std::stol(last);
  // The figures in the test log, beside the bounds the tests assert.
  std::string shown;
  for (const std::string& arg : args) shown += " " + arg;
  std::printf("[ measured ] kubectl-vn%s: peak %ld KiB, %.2f s, status %d\n", shown.c_str(),
              measured.max_rss_kib, measured.seconds, measured.run.exit_status);
  return measured;
}

RunResult RunShell(const PluginHome& home, const std::string& script,
                   const std::map<std::string, std::string>& env) {
  return home.RunProgram({"/bin/sh", "-c", script}, "", env);
}

TerminalRun RunOnTerminals(const PluginHome& home, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env) {
  int out_master = -1, out_slave = -1, err_master = -1, err_slave = -1;
  OpenRawTerminal(out_master, out_slave);
  OpenRawTerminal(err_master, err_slave);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Files a command writes (an export, a certificate) go into the home, as for Run.
  posix_spawn_file_actions_addchdir_np(&actions, home.dir().c_str());
  // The child keeps its terminals as descriptors 1 and 2 alone; the original numbers are closed
  // after the copies are made. A spare open copy would delay the end of output that the read loop
  // waits for.
  posix_spawn_file_actions_adddup2(&actions, out_slave, 1);
  posix_spawn_file_actions_adddup2(&actions, err_slave, 2);
  posix_spawn_file_actions_addclose(&actions, out_slave);
  posix_spawn_file_actions_addclose(&actions, err_slave);

  std::vector<std::string> argv = {home.bin_dir() + "/kubectl-vn"};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers refer to the strings inside `argv`, which must not change or go away before the
  // spawn. The same holds for `envp` and `env_text`.
  std::vector<char*> argp;
  for (std::string& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  std::vector<std::string> env_text;
  for (const auto& [key, value] : HomeEnvironment(home, env)) env_text.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_slave);
  ::close(err_slave);
  // posix_spawn returns the error number instead of setting errno.
  if (rc != 0) throw std::runtime_error(std::string("spawn: ") + std::strerror(rc));

  // A terminal's master reads EIO once the last holder of its other side has closed it.
  TerminalRun result;
  bool out_open = true, err_open = true;
  char buf[65536];
  while (out_open || err_open) {
    // poll skips an entry whose descriptor is -1, so a stream that has ended no longer wakes the
    // loop while the other is still read.
    pollfd fds[2] = {{out_open ? out_master : -1, POLLIN, 0},
                     {err_open ? err_master : -1, POLLIN, 0}};
    // Sixty seconds without output on either terminal, or a poll error, ends the reading.
    if (::poll(fds, 2, 60000) <= 0) break;
    auto drain = [&](pollfd& fd, std::string& sink, bool& open) {
      if (!open || !fd.revents) return;
      // A hang-up is also read, so that output still waiting is collected first; the stream counts
      // as closed once read gives nothing more.
      ssize_t n = ::read(fd.fd, buf, sizeof buf);
      if (n > 0) {
        sink.append(buf, static_cast<size_t>(n));
      } else {
        open = false;
      }
    };
    drain(fds[0], result.out, out_open);
    drain(fds[1], result.err, err_open);
  }
  ::close(out_master);
  ::close(err_master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A run ended by a signal is reported the way a shell does: signal 9 gives 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace vn::testing
