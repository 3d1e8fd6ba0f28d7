/*
 * Obtains credentials by running an external program and decoding the ExecCredential JSON it
 * prints. The provider hands out its cached result until the expiry passes; otherwise the program
 * is located, described its task in KUBERNETES_EXEC_INFO, started with fork and execve, and its
 * captured output parsed. A failure at any stage comes back as error text and is not cached. The
 * cache is read and written without locking, so calls on one provider must not overlap.
 */
#include "kube/exec_credential.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "core/base64.h"
#include "core/files.h"
#include "core/strings.h"
#include "core/time.h"

extern char** environ;

namespace vn::kube {
namespace {

using SysClock = std::chrono::system_clock;

// RunExecPlugin refuses versions other than these two before it starts anything.
constexpr std::string_view kApiV1 = "client.authentication.k8s.io/v1";
constexpr std::string_view kApiV1Beta1 = "client.authentication.k8s.io/v1beta1";

bool IsExecutableFile(const std::string& path) {
  // The regular-file test is needed because execute permission on a folder means search, so
  // access() alone would accept one. stat() follows links, so a link to a program counts.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Finds the program as a shell would, but without one: a name with a "/" is taken as it is,
// any other name is searched along PATH (an empty entry meaning the current folder).
std::optional<std::string> LookPath(const std::string& command, const Environment& env) {
  if (command.find('/') != std::string::npos) {
    if (IsExecutableFile(command)) return command;
    return std::nullopt;
  }
  // The first match wins: with PATH "/a:/b" and command "tok", /a/tok is tried before /b/tok.
  for (const std::string& dir : Split(env.Get("PATH"), ":")) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + command;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string ExecInfo(const ExecConfig& config, const ExecRunOptions& options, bool interactive) {
  nlohmann::ordered_json spec = nlohmann::ordered_json::object();
  // The cluster is described only if the exec section asks for it and the caller supplied it.
  // Optional fields left at their defaults are omitted.
  if (config.provide_cluster_info && options.cluster) {
    const ExecClusterInfo& c = *options.cluster;
    // A braced list of pairs that start with a string becomes a JSON object, here with one key.
    nlohmann::ordered_json cluster = {{"server", c.server}};
    if (!c.tls_server_name.empty()) cluster["tls-server-name"] = c.tls_server_name;
    if (c.insecure_skip_tls_verify) cluster["insecure-skip-tls-verify"] = true;
    if (!c.ca_pem.empty()) cluster["certificate-authority-data"] = Base64Encode(c.ca_pem);
    if (!c.proxy_url.empty()) cluster["proxy-url"] = c.proxy_url;
    spec["cluster"] = cluster;
  }
  spec["interactive"] = interactive;
  nlohmann::ordered_json info = {
      {"kind", "ExecCredential"}, {"apiVersion", config.api_version}, {"spec", spec}};
  return info.dump();
}

// The child's environment: ours, then the exec section's variables, then KUBERNETES_EXEC_INFO; a
// later value of a name replaces an earlier one.
std::vector<std::string> ChildEnvironment(const ExecConfig& config, const std::string& exec_info) {
  std::vector<std::string> out;
  auto put = [&out](const std::string& name, const std::string& value) {
    // The "=" belongs to the prefix: putting HOME replaces "HOME=/root" but leaves "HOMEDIR=/y"
    // alone.
    std::string prefix = name + "=";
    for (std::string& entry : out) {
      if (entry.starts_with(prefix)) {
        entry = prefix + value;
        return;
      }
    }
    out.push_back(prefix + value);
  };
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) out.emplace_back(*e);
  for (const ExecEnvVar& var : config.env) put(var.name, var.value);
  // Put last, so an exec section variable of the same name cannot override it.
  put("KUBERNETES_EXEC_INFO", exec_info);
  return out;
}

// The pointers lead into the strings of `texts`, which must stay alive and unchanged while the
// result is used. The final null is the end mark execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// Resetting to -1 makes a second call harmless; descriptor numbers are reused, so closing one
// twice could hit an unrelated file.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Runs `path` with `argv` and `envp`, giving it our standard error, standard input only when
// `keep_stdin`, and returns what it wrote to standard output together with its wait status.
Result<std::pair<std::string, int>> RunCapturing(const std::string& path,
                                                 std::vector<std::string> argv,
                                                 std::vector<std::string> envp, bool keep_stdin) {
  // `out_pipe` carries the program's output, `err_pipe` only the errno of a failed execve. Both
  // close on exec, so a successful start shows up as end of file on `err_pipe`. The copy dup2
  // makes does not inherit that flag, so standard output survives.
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return Fail(std::string("pipe: ") + std::strerror(errno));
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    // close() may overwrite errno, so it is saved first.
    int saved = errno;
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return Fail(std::string("pipe: ") + std::strerror(saved));
  }
  // Built before the fork, since allocating in the child could block forever on a heap lock
  // another thread held at that moment.
  std::vector<char*> argv_ptrs = Pointers(argv);
  std::vector<char*> envp_ptrs = Pointers(envp);
  pid_t pid = ::fork();
  if (pid < 0) {
    int saved = errno;
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) ::close(fd);
    return Fail(std::string("fork: ") + std::strerror(saved));
  }
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec: the parent may run other threads.
    ::dup2(out_pipe[1], STDOUT_FILENO);
    if (!keep_stdin) {
      int null_fd = ::open("/dev/null", O_RDONLY);
      if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    }
    ::execve(path.c_str(), argv_ptrs.data(), envp_ptrs.data());
    // execve returns only on failure. _exit then skips the exit handlers and buffered output
    // inherited from the parent.
    int code = errno;
    ssize_t ignored = ::write(err_pipe[1], &code, sizeof code);
    (void)ignored;
    ::_exit(127);
  }
  // While the parent holds a write end itself, the reads below would never see end of file.
  CloseFd(out_pipe[1]);
  CloseFd(err_pipe[1]);
  int exec_errno = 0;
  ssize_t got;
  do {
    // Waits until the start is decided: 0 bytes mean execve succeeded, while a positive count
    // means its errno arrived and there is no output to collect.
    got = ::read(err_pipe[0], &exec_errno, sizeof exec_errno);
  } while (got < 0 && errno == EINTR);
  CloseFd(err_pipe[0]);
  std::string output;
  bool too_large = false;
  if (got <= 0) {
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // A plugin that never stops writing is stopped, not read into all memory.
      if (output.size() + static_cast<size_t>(n) > kMaxReadBytes) {
        // The size is tested before the append, so `output` never exceeds the limit.
        too_large = true;
        ::kill(pid, SIGKILL);
        break;
      }
      output.append(buffer, static_cast<size_t>(n));
    }
  }
  CloseFd(out_pipe[0]);
  int status = 0;
  // Reaping comes after reading, because a child blocked on a full pipe would never exit. It comes
  // before the error returns, so a failed start leaves no zombie.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got > 0) return Fail(path + ": " + std::strerror(exec_errno));
  // Reported here because the caller would otherwise see only death by signal. The shift turns
  // bytes into MiB: 5242880 >> 20 is 5.
  if (too_large) {
    return Fail(path + ": the plugin wrote more than " + std::to_string(kMaxReadBytes >> 20) +
                " MiB to standard output");
  }
  return std::make_pair(std::move(output), status);
}

}  // namespace

std::optional<SysClock::time_point> ParseRfc3339(std::string_view text) {
  auto time = ParseDateTime(text, TimeForm::kRfc3339Lenient);
  if (!time) return std::nullopt;
  std::chrono::sys_seconds whole = time->Moment();
  // The clock counts nanoseconds in 64 bits, from 1677 to 2262: a time outside that span is held
  // at its end (an expiry in 9999 never comes) instead of overflowing into a wrong time.
  const auto last = std::chrono::floor<std::chrono::seconds>(SysClock::time_point::max());
  // Rounding inwards keeps both limits representable by the clock. The comparisons run in whole
  // seconds, before the conversion that could overflow, and `>=` leaves room for adding the
  // fraction.
  const auto first = std::chrono::ceil<std::chrono::seconds>(SysClock::time_point::min());
  if (whole >= last) return SysClock::time_point::max();
  if (whole <= first) return SysClock::time_point::min();
  return std::chrono::time_point_cast<SysClock::duration>(whole) + time->fraction;
}

Result<ExecCredential> ParseExecCredential(std::string_view json, std::string_view api_version) {
  // The `false` turns parse exceptions off; bad JSON gives a discarded value instead.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object())
    return Fail("decoding stdout: the plugin did not print an ExecCredential JSON object");
  // A missing field and one of the wrong type both read as empty, so a numeric token counts as no
  // token.
  auto text = [](const nlohmann::json& obj, const char* key) -> std::string {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (text(doc, "kind") != "ExecCredential")
    return Fail("decoding stdout: the plugin printed kind \"" + text(doc, "kind") +
                "\", not ExecCredential");
  // The match is exact: a v1beta1 answer to a v1 configuration fails.
  if (text(doc, "apiVersion") != api_version)
    return Fail("exec plugin is configured to use API version " + std::string(api_version) +
                ", plugin returned version " + text(doc, "apiVersion"));
  auto status = doc.find("status");
  if (status == doc.end() || !status->is_object())
    return Fail("exec plugin didn't return a status field");
  ExecCredential cred;
  cred.token = text(*status, "token");
  cred.client_cert_pem = text(*status, "clientCertificateData");
  cred.client_key_pem = text(*status, "clientKeyData");
  // A token, a certificate with its key, or all three are accepted.
  if (cred.token.empty() && cred.client_cert_pem.empty() && cred.client_key_pem.empty())
    return Fail("exec plugin didn't return a token or cert/key pair");
  if (cred.client_cert_pem.empty() != cred.client_key_pem.empty())
    return Fail("exec plugin returned only certificate or key, not both");
  std::string expiry = text(*status, "expirationTimestamp");
  // Without a timestamp the expiry stays unset, which the provider treats as not expiring. An
  // unreadable one is an error, so it cannot pass for that.
  if (!expiry.empty()) {
    cred.expiry = ParseRfc3339(expiry);
    if (!cred.expiry)
      return Fail("exec plugin returned an invalid expirationTimestamp \"" + expiry + "\"");
  }
  return cred;
}

Result<ExecCredential> RunExecPlugin(const ExecConfig& config, const ExecRunOptions& options) {
  if (config.api_version != kApiV1 && config.api_version != kApiV1Beta1)
    return Fail("exec plugin: invalid apiVersion \"" + config.api_version + "\"");
  const Environment& env = options.env != nullptr ? *options.env : ProcessEnvironment();
  bool terminal = options.stdin_is_terminal.value_or(::isatty(STDIN_FILENO) == 1);
  // IfAvailable follows the terminal, Never gives false, and Always without a terminal fails
  // below. The same value is told to the plug-in and decides whether it gets our standard input.
  bool interactive = terminal && config.interactive_mode != "Never";
  if (config.interactive_mode == "Always" && !terminal)
    return Fail("exec plugin cannot support interactive mode: standard input is not a terminal");

  auto path = LookPath(config.command, env);
  if (!path) {
    std::string text = "exec: executable " + config.command + " not found";
    if (!config.install_hint.empty()) text += "\n\n" + config.install_hint;
    return Fail(text);
  }
  // The program sees its name as configured, while the resolved path is what gets executed.
  std::vector<std::string> argv = {config.command};
  argv.insert(argv.end(), config.args.begin(), config.args.end());
  auto run =
      RunCapturing(*path, std::move(argv),
                   ChildEnvironment(config, ExecInfo(config, options, interactive)), interactive);
  if (!run) return Fail("exec: " + run.error().message);
  auto& [output, status] = *run;
  // Signals come first because an exit code exists only after a normal exit. Output of a failed
  // run is dropped, even if it holds a credential.
  if (WIFSIGNALED(status))
    return Fail("exec: executable " + config.command + " was terminated by signal " +
                std::to_string(WTERMSIG(status)));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Fail("exec: executable " + config.command + " failed with exit code " +
                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
  return ParseExecCredential(output, config.api_version);
}

ExecCredentialProvider::ExecCredentialProvider(ExecConfig config, ExecRunOptions options,
                                               Clock clock)
    : config_(std::move(config)), options_(std::move(options)), clock_(std::move(clock)) {
  // Calling an empty std::function throws, so an unset clock is replaced by the system time.
  if (!clock_) clock_ = [] { return SysClock::now(); };
}

Result<ExecCredential> ExecCredentialProvider::Get() {
  // At the exact moment of expiry the credential already counts as expired.
  if (cached_ && (!cached_->expiry || clock_() < *cached_->expiry)) return *cached_;
  return Refresh();
}

Result<ExecCredential> ExecCredentialProvider::Refresh() {
  // Dropped before the run, so after a failure the next Get starts the plug-in again instead of
  // returning the old credential. The expiry is not consulted, which lets a caller replace a
  // credential that is still in date.
  cached_.reset();
  auto cred = RunExecPlugin(config_, options_);
  if (!cred) return cred;
  cached_ = *cred;
  return cred;
}

}  // namespace vn::kube
