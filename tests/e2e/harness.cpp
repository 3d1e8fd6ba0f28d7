/*
 * Runs the built plug-in, or another program, as a child process in a temporary home and hands
 * back its exit status, stdout and stderr. Run puts the symlink path in front of the arguments and
 * passes them to RunProgram, which builds the environment and calls Spawn for the process and pipe
 * work. The directory lives as long as its PluginHome object, so configuration files have to be
 * written between construction and the run.
 */
#include "e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vn::testing {

namespace fs = std::filesystem;

std::string PluginBinary() {
  const char* path = std::getenv("VN_BINARY");
  if (path == nullptr || *path == '\0') throw std::runtime_error("VN_BINARY is not set");
  return path;
}

PluginHome::PluginHome() {
  std::string tmpl = (fs::temp_directory_path() / "vn-e2e-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
  fs::create_directories(bin_dir());
  // The link stores VN_BINARY as it stands, and a relative target would be looked up from bin/, so
  // the variable needs an absolute path.
  fs::create_symlink(PluginBinary(), bin_dir() + "/kubectl-vn");
  fs::create_symlink(PluginBinary(), bin_dir() + "/orbctl-plugin-varnis");
}

PluginHome::~PluginHome() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string PluginHome::plugin_config_path() const { return dir_ + "/plugins/varnis/config.json"; }
std::string PluginHome::host_config_path() const { return dir_ + "/config.json"; }

void PluginHome::WriteFile(const std::string& relative_path, const std::string& content) const {
  fs::path path = fs::path(dir_) / relative_path;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened gives an empty string, just as an empty file does, so a caller
// cannot tell the two apart.
std::string PluginHome::ReadFile(const std::string& relative_path) const {
  std::ifstream in(fs::path(dir_) / relative_path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

// extra_members is pasted in as raw JSON between two members: when not empty it must be whole
// members, each followed by a comma. Nothing is escaped.
void PluginHome::WriteScramConfig(const std::string& api_url, const std::string& extra_members) {
  // "dXNlcjpwYXNz" is Base64 of "user:pass".
  WriteFile("plugins/varnis/config.json",
            "{\n  \"auth-type\": \"scram-sha-512\",\n  \"authentication\": \"dXNlcjpwYXNz\",\n" +
                extra_members + "  \"endpoints\": {\n    \"api-url\": \"" + api_url +
                "\"\n  }\n}\n");
}

namespace {

RunResult Spawn(const std::vector<std::string>& argv, const std::string& stdin_text,
                const std::map<std::string, std::string>& env, const std::string& work_dir) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) || ::pipe2(out_pipe, O_CLOEXEC) || ::pipe2(err_pipe, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipes are close-on-exec, but the copies dup2 makes are not: the child keeps these three,
  // and a stray write end cannot hold off end of file.
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());

  std::vector<std::string> env_text;
  for (const auto& [key, value] : env) env_text.push_back(key + "=" + value);
  // Pointers are taken once env_text is complete, because growing the vector could move its
  // strings and leave them dangling.
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);

  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  // From here the parent gives up the child's ends; with its own copy of a write end still open,
  // read would not report end of file on that pipe.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (rc != 0) {
    ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    throw std::runtime_error(std::string("spawn failed: ") + std::strerror(rc));
  }

  // Feed stdin and drain both outputs together, so a large output never blocks the child.
  RunResult result;
  size_t written = 0;
  // A child may exit without reading its input. With SIGPIPE ignored the write then fails, and the
  // w < 0 branch closes the pipe, instead of the signal ending the test process.
  signal(SIGPIPE, SIG_IGN);
  int in_fd = in_pipe[1];
  if (stdin_text.empty()) {
    ::close(in_fd);
    in_fd = -1;
  }
  bool out_open = true, err_open = true;
  char buf[65536];
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    int out_idx = -1, err_idx = -1, in_idx = -1;
    if (out_open) fds[out_idx = n++] = {out_pipe[0], POLLIN, 0};
    if (err_open) fds[err_idx = n++] = {err_pipe[0], POLLIN, 0};
    if (in_fd >= 0) fds[in_idx = n++] = {in_fd, POLLOUT, 0};
    if (::poll(fds, n, 60000) <= 0) break;
    if (in_idx >= 0 && fds[in_idx].revents) {
      ssize_t w = ::write(in_fd, stdin_text.data() + written, stdin_text.size() - written);
      if (w > 0) written += static_cast<size_t>(w);
      if (w < 0 || written == stdin_text.size()) {
        ::close(in_fd);
        in_fd = -1;
      }
    }
    // Any event leads to a read, hang-up included, since data can still be waiting then; a result
    // of 0 or an error marks the stream closed.
    auto drain = [&](int idx, int fd, std::string& sink, bool& open) {
      if (idx < 0 || !fds[idx].revents) return;
      ssize_t r = ::read(fd, buf, sizeof buf);
      if (r > 0) {
        sink.append(buf, static_cast<size_t>(r));
      } else {
        open = false;
      }
    };
    drain(out_idx, out_pipe[0], result.out, out_open);
    drain(err_idx, err_pipe[0], result.err, err_open);
  }
  if (in_fd >= 0) ::close(in_fd);
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A death by signal is told as shells do it: signal 9 gives 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

RunResult PluginHome::RunProgram(const std::vector<std::string>& argv,
                                 const std::string& stdin_text,
                                 const std::map<std::string, std::string>& env) const {
  std::map<std::string, std::string> full = {
      {"HOME", dir_},
      {"ORBCTL_HOME", dir_},
      {"PATH", bin_dir() + ":/usr/local/bin:/usr/bin:/bin"},
      {"LANG", "C"},
  };
  // Caller entries are written last, so they replace a default of the same name; nothing is
  // inherited from the test's own environment.
  for (const auto& [key, value] : env) full[key] = value;
  return Spawn(argv, stdin_text, full, dir_);
}

RunResult PluginHome::Run(const std::vector<std::string>& args, const std::string& stdin_text,
                          const std::map<std::string, std::string>& env,
                          const std::string& exe_name) const {
  std::vector<std::string> argv = {bin_dir() + "/" + exe_name};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, stdin_text, env);
}

}  // namespace vn::testing
