#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vn::testing {

/// One request as the fake received it.
struct RecordedRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // raw query text after "?", empty when none
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  /// First value of a header (case-insensitive name), empty when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
  /// "METHOD path?query" for compact assertions.
  std::string Line() const;
};

/// A canned answer.
struct FakeResponse {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;

  /// Instead of `body`, an answer of `length` bytes sent piece by piece (a large answer that is
  /// never held whole): `piece(offset)` gives the bytes from `offset` on. An empty piece before
  /// the end cuts the answer off there and closes the connection.
  struct Stream {
    size_t length = 0;
    std::function<std::string(size_t offset)> piece;
  };
  std::optional<Stream> stream;
};

using FakeHandler = std::function<FakeResponse(const RecordedRequest&)>;

/// An HTTP server on 127.0.0.1 (a free port) that answers registered (method, path) pairs and
/// records every request. A request nobody registered is answered 599 and recorded as unexpected,
/// so a test can assert that nothing else was sent.
class FakeHttpServer {
 public:
  FakeHttpServer();
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  /// Base address, e.g. "http://127.0.0.1:41234".
  std::string url() const;
  int port() const { return port_; }

  /// Registers an answer for a method and path (query not matched). Later registrations of the
  /// same pair replace earlier ones.
  void On(const std::string& method, const std::string& path, FakeResponse response);
  void On(const std::string& method, const std::string& path, FakeHandler handler);

  /// Keeps connections open between requests (off: every answer closes its connection).
  void SetKeepAlive(bool keep_alive) { keep_alive_ = keep_alive; }

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> unexpected() const;
  void ClearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  std::atomic<bool> keep_alive_ = false;
  std::thread thread_;
  mutable std::mutex mu_;
  std::map<std::pair<std::string, std::string>, FakeHandler> routes_;
  std::vector<RecordedRequest> requests_;
  std::vector<RecordedRequest> unexpected_;
};

/// A loopback port on which nothing listens (bound, read and released), for refused connections.
int ClosedPort();

}  // namespace vn::testing
