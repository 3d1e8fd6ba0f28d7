/*
 * Runs the provider's node script as a child process and follows it through the lines it writes to
 * a pipe. The constructor spawns it, hands the pipe to a reader thread and waits for an issuer or
 * the end of the output. The reader fills the issuer, the grants and the remaining output under
 * mu_ and wakes the constructor through changed_. A failed start and the destructor both go
 * through Stop(), which ends the child first and joins the reader second.
 */
#include "e2e/oidc_peer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "fakes/fake_http_server.h"

extern char** environ;

namespace vn::testing {

namespace {

using Json = nlohmann::json;

std::string SourceDir() {
  const char* dir = std::getenv("VN_SOURCE_DIR");
  return dir != nullptr ? dir : "";
}

// Takes the raw status from waitpid, not an exit code: on Linux 256 means exit status 1.
std::string DescribeEnd(int status) {
  if (WIFEXITED(status)) return "it exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
  return "it ended";
}

}  // namespace

std::string OidcPeer::Dir() { return SourceDir() + "/tests/peers/oidc"; }

std::string OidcPeer::Script() {
  const char* script = std::getenv("VN_TEST_OIDC_PROVIDER");
  // A variable set to an empty string counts as unset.
  return script != nullptr && *script != '\0' ? script : Dir() + "/start.mjs";
}

bool OidcPeer::CanRun(std::string& why) {
  if (SourceDir().empty()) {
    why = "VN_SOURCE_DIR is not set";
    return false;
  }
  if (std::system("node --version >/dev/null 2>&1") != 0) {
    why = "node is not installed: run scripts/install-deps.sh";
    return false;
  }
  if (!std::filesystem::exists(Dir() + "/node_modules/oidc-provider/package.json")) {
    why = "the oidc-provider package is not installed: run 'npm ci' in tests/peers/oidc";
    return false;
  }
  return true;
}

OidcPeer::OidcPeer(const std::map<std::string, std::string>& env) {
  const std::string script = Script();
  const std::string what = "the OIDC provider (node " + script + ") did not start: ";
  int out[2];
  // Close-on-exec keeps the write end out of other children, where it would hold the pipe open and
  // keep the reader from seeing its end. The copies made by adddup2 do stay open in the provider.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    failure_ = what + "no pipe: " + std::strerror(errno);
    return;
  }
  // Its standard output carries the JSON events; both outputs carry its own messages.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  std::vector<std::string> env_text;
  for (const auto& [key, value] : env) env_text.push_back(key + "=" + value);
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    // A name given in `env` replaces the inherited one instead of appearing twice.
    if (env.count(entry.substr(0, entry.find('='))) == 0) env_text.push_back(std::move(entry));
  }
  std::vector<char*> envp;
  // Taken only once env_text is complete, as growing it could move the strings.
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string node = "node", script_arg = script;
  std::vector<char*> argv = {node.data(), script_arg.data(), nullptr};
  int rc = ::posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // posix_spawnp returns the error number itself. No reader exists yet, so the read end is closed
  // here.
  if (rc != 0) {
    ::close(out[0]);
    pid_ = -1;
    failure_ = what + "node cannot be run: " + std::strerror(rc);
    return;
  }
  reader_ = std::thread([this, fd = out[0]] { Read(fd); });

  bool ended = false;
  {
    std::unique_lock lock(mu_);
    // Waiting for ended_ too reports a provider that dies early at once, not after 30 seconds.
    changed_.wait_for(lock, std::chrono::seconds(30),
                      [this] { return !issuer_.empty() || ended_; });
    if (!issuer_.empty()) return;
    // Copied before Stop(), whose join leaves ended_ true even after a timeout.
    ended = ended_;
  }
  Stop();
  // Stop() has set exit_status_ and joined the reader, so output_ is complete and needs no lock.
  failure_ = what +
             (ended ? DescribeEnd(exit_status_) : "it announced no issuer within 30 seconds") +
             ". Its output:\n" + output_;
}

OidcPeer::~OidcPeer() { Stop(); }

void OidcPeer::Stop() {
  // The check also protects the kill: a pid of -1 would signal every process this user may signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    pid_t done = 0;
    // Zero means still running. A child that already exited keeps its own status despite the
    // SIGTERM.
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    exit_status_ = status;
    pid_ = -1;
  }
  // The reader returns only when the pipe closes, hence after the child is gone.
  if (reader_.joinable()) reader_.join();
}

std::string OidcPeer::issuer() const {
  std::lock_guard lock(mu_);
  return issuer_;
}

int OidcPeer::Grants(const std::string& type) const {
  std::lock_guard lock(mu_);
  int count = 0;
  for (const std::string& grant : grants_) count += grant == type;
  return count;
}

void OidcPeer::Read(int fd) {
  std::string pending;
  char buf[4096];
  ssize_t n;
  auto take = [this](const std::string& line) {
    Json event = Json::parse(line, nullptr, false);
    std::lock_guard lock(mu_);
    if (!event.is_object()) {
      output_ += line + "\n";  // the provider's own messages
      return;
    }
    if (event.contains("issuer")) issuer_ = event["issuer"].get<std::string>();
    if (event.contains("grant")) grants_.push_back(event["grant"].get<std::string>());
    changed_.notify_all();
  };
  while ((n = ::read(fd, buf, sizeof buf)) > 0) {
    pending.append(buf, static_cast<size_t>(n));
    size_t eol;
    // A read may end mid-line or hold several lines; the unfinished rest waits in `pending`.
    while ((eol = pending.find('\n')) != std::string::npos) {
      take(pending.substr(0, eol));
      pending.erase(0, eol + 1);
    }
  }
  if (!pending.empty()) take(pending);
  ::close(fd);
  std::lock_guard lock(mu_);
  // Set after the last line is taken, so whoever sees it also sees all the output.
  ended_ = true;
  changed_.notify_all();
}

void ServeAdminApiFor(const OidcPeer& peer, FakeHttpServer& admin) {
  admin.On("GET", "/liveness", FakeResponse{200, R"({"status":"OK"})"});
  // Asks for the issuer at each request through a reference, so `peer` must outlive the handler.
  admin.On("GET", "/cliConfig", [&peer](const RecordedRequest&) {
    return FakeResponse{
        200, nlohmann::json{{"base_url", peer.issuer()}, {"client_id", "kubectl-vn"}}.dump()};
  });
  admin.On("GET", "/admin/cluster",
           FakeResponse{200, R"({"id":"c1","controller":{"id":0},"brokers":[]})"});
}

}  // namespace vn::testing
