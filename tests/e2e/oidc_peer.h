#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vn::testing {

/// The real OpenID provider of the login tests (tests/peers/oidc/start.mjs, or the script named by
/// VN_TEST_OIDC_PROVIDER) as a node child process on 127.0.0.1. Starting never throws and never
/// ends the test process: a provider that cannot start is reported by failure(), with what it
/// printed.
class OidcPeer {
 public:
  /// Starts the provider with `env` added to this process's environment and waits (at most
  /// 30 seconds) until it announces its issuer or ends.
  explicit OidcPeer(const std::map<std::string, std::string>& env);
  ~OidcPeer();
  OidcPeer(const OidcPeer&) = delete;
  OidcPeer& operator=(const OidcPeer&) = delete;

  /// Empty when the provider serves; else why it did not start, followed by its own output.
  const std::string& failure() const { return failure_; }
  std::string issuer() const;
  /// How many grants of this type the provider issued.
  int Grants(const std::string& type) const;

  /// The directory of the provider's package (tests/peers/oidc under VN_SOURCE_DIR).
  static std::string Dir();
  /// The script started: VN_TEST_OIDC_PROVIDER when set, else Dir()/start.mjs.
  static std::string Script();
  /// Whether node and the provider's package are installed; `why` says what is missing.
  static bool CanRun(std::string& why);

 private:
  void Read(int fd);
  void Stop();

  pid_t pid_ = -1;
  int exit_status_ = -1;
  std::thread reader_;
  mutable std::mutex mu_;
  std::condition_variable changed_;
  std::string issuer_;
  std::string output_;  // everything but the JSON event lines
  std::vector<std::string> grants_;
  bool ended_ = false;
  std::string failure_;
};

class FakeHttpServer;

/// Makes `admin` the admin API of an instance whose login is `peer`'s: it answers the liveness
/// check, names the provider in /cliConfig and shows a cluster.
void ServeAdminApiFor(const OidcPeer& peer, FakeHttpServer& admin);

}  // namespace vn::testing
