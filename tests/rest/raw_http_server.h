#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vn::rest::testing {

/// A minimal HTTP/1.1 server on 127.0.0.1 that records each request exactly as it arrived
/// (request line, header lines and body) and answers every one with the same canned bytes.
/// Connections stay open, so keep-alive reuse can be observed through `connections()`.
class RawHttpServer {
 public:
  explicit RawHttpServer(std::string answer =
                             "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                             "Content-Length: 2\r\n\r\n{}");
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  void SetAnswer(std::string answer);
  /// Closes each connection right after its answer (to cut an answer short).
  void CloseAfterAnswer(bool close) { close_after_answer_ = close; }
  /// Every request received: the head up to and including the blank line, then the body.
  std::vector<std::string> requests() const;
  /// The number of connections accepted so far.
  int connections() const { return connections_; }

 private:
  void Serve();

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<bool> close_after_answer_{false};
  mutable std::mutex mu_;
  std::string answer_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace vn::rest::testing
