/*
 * Starts the user's browser as a child process and watches it briefly, so that a launcher that
 * fails at once is reported while one that keeps running does not hold up the command for longer
 * than the wait.
 */
#include "auth/browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace vn::auth {

std::string BrowserProgram(const Environment& env) {
  std::string browser = env.Get("BROWSER");
  if (!browser.empty()) return browser;
#ifdef __APPLE__
  return "open";
#else
  return "xdg-open";
#endif
}

Status OpenBrowser(const std::string& url, const Environment& env, std::chrono::milliseconds wait) {
  std::string program = BrowserProgram(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser must neither read the prompts' input nor write into the command's output.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (spawned != 0) return Fail("cannot start " + program + ": " + std::strerror(spawned));

  auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    int status = 0;
    // WNOHANG keeps this call from blocking, so the deadline below is tested about every 20 ms;
    // the default wait of 3 s allows some 150 rounds.
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
      if (WIFEXITED(status)) {
        return Fail(program + " exited with status " + std::to_string(WEXITSTATUS(status)));
      }
      return Fail(program + " ended by signal " + std::to_string(WTERMSIG(status)));
    }
    // waitpid fails when no child is left to wait for, as when SIGCHLD is ignored. The exit status
    // cannot be learned then, and the start counts as successful.
    if (done < 0) return {};
    if (std::chrono::steady_clock::now() >= deadline) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace vn::auth
