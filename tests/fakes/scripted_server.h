#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vn::testing {

/// A TCP server on 127.0.0.1 that runs a script on every connection it accepts, for answers no
/// HTTP library sends: silence, a trickle, an endless body, a giant header line.
class ScriptedServer {
 public:
  /// One accepted connection, as the script sees it.
  class Connection {
   public:
    Connection(int fd, ScriptedServer& server) : fd_(fd), server_(server) {}
    /// Reads one request: its head up to the blank line and a Content-Length body. Empty when
    /// the client closed the connection first.
    std::string ReadRequest();
    /// Writes all of `bytes`; false once the client has gone or the server is stopping.
    bool Send(std::string_view bytes);
    /// Waits `time` unless the server stops first; false when it stopped.
    bool Wait(std::chrono::milliseconds time);

   private:
    int fd_;
    ScriptedServer& server_;
    std::string pending_;
  };
  using Script = std::function<void(Connection&)>;

  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// Every request a script read, head and body.
  std::vector<std::string> requests() const;

 private:
  void Accept();

  int listen_fd_ = -1;
  int port_ = 0;
  Script script_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  std::vector<std::string> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

/// A TCP socket listening on 127.0.0.1 at a free port (stored in `port`) with room for
/// `backlog` connections not yet accepted; throws when none can be made.
int ListenOnLoopback(int backlog, int& port);

/// An HTTP/1.1 answer head: status line, the given header lines (each ending in CRLF) and the
/// blank line.
std::string AnswerHead(int status, std::string_view header_lines = "");

}  // namespace vn::testing
