#include "fakes/fake_http_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "core/strings.h"
#include "fakes/serve_in_background.h"

namespace vn::testing {

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (EqualFold(key, name)) return value;
  // An absent header and one sent with an empty value look the same here; HasHeader tells them
  // apart.
  return "";
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  for (const auto& header : headers)
    if (EqualFold(header.first, name)) return true;
  return false;
}

std::string RecordedRequest::Line() const {
  return method + " " + path + (query.empty() ? "" : "?" + query);
}

struct FakeHttpServer::Impl {
  httplib::Server server;
};

FakeHttpServer::FakeHttpServer() : impl_(std::make_unique<Impl>()) {
  // Every method goes through one catch-all handler: the server reads a request's body before
  // calling a route handler, but not before a pre-routing handler.
  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.method = req.method;
    std::string target = req.target.empty() ? req.path : req.target;
    size_t q = target.find('?');
    rec.path = target.substr(0, q);
    if (q != std::string::npos) rec.query = target.substr(q + 1);
    rec.body = req.body;
    for (const auto& [key, value] : req.headers) rec.headers.emplace_back(key, value);
    FakeHandler handler;
    {
      std::lock_guard lock(mu_);
      auto it = routes_.find({rec.method, rec.path});
      if (it == routes_.end()) {
        unexpected_.push_back(rec);
      } else {
        handler = it->second;
      }
      requests_.push_back(rec);
    }
    FakeResponse answer =
        handler ? handler(rec) : FakeResponse{599, R"({"message":"unexpected request"})"};
    res.status = answer.status;
    // The client keeps its connection for the whole test process; closing after each answer
    // lets stop() return at once instead of waiting out the keep-alive time.
    if (!keep_alive_) res.set_header("Connection", "close");
    for (const auto& [key, value] : answer.headers) res.set_header(key, value);
    if (answer.stream) {
      res.set_content_provider(
          answer.stream->length, answer.content_type,
          [piece = answer.stream->piece](size_t offset, size_t, httplib::DataSink& sink) {
            std::string bytes = piece(offset);
            return !bytes.empty() && sink.write(bytes.data(), bytes.size());
          });
    } else if (!answer.body.empty() || !answer.content_type.empty()) {
      res.set_content(answer.body, answer.content_type.c_str());
    }
  };
  // Routes match the decoded path, which may hold a line break (".*" stops at one): such a
  // request must still reach the recorder.
  const char* kAnyPath = R"([\s\S]*)";
  impl_->server.Get(kAnyPath, serve);
  impl_->server.Post(kAnyPath, serve);
  impl_->server.Put(kAnyPath, serve);
  impl_->server.Patch(kAnyPath, serve);
  impl_->server.Delete(kAnyPath, serve);
  impl_->server.Options(kAnyPath, serve);
  port_ = impl_->server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fake server: cannot bind 127.0.0.1");
  // The socket already listens after the bind, so clients may connect before the loop runs.
  ServeInBackground(impl_->server, thread_, "fake server");
}

FakeHttpServer::~FakeHttpServer() {
  // The thread ends only once the server stops, so joining first would block forever.
  impl_->server.stop();
  if (thread_.joinable()) thread_.join();
}

std::string FakeHttpServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeHttpServer::On(const std::string& method, const std::string& path, FakeResponse response) {
  // The lambda owns a copy of the response, so every match gets the same answer.
  On(method, path, [response](const RecordedRequest&) { return response; });
}

void FakeHttpServer::On(const std::string& method, const std::string& path, FakeHandler handler) {
  std::lock_guard lock(mu_);
  routes_[{method, path}] = std::move(handler);
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

std::vector<RecordedRequest> FakeHttpServer::unexpected() const {
  std::lock_guard lock(mu_);
  return unexpected_;
}

void FakeHttpServer::ClearRequests() {
  std::lock_guard lock(mu_);
  // Routes stay registered; only the recorded history goes.
  requests_.clear();
  unexpected_.clear();
}

int ClosedPort() {
  // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then reads
  // back. Without a listen() call the socket never accepts connections.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace vn::testing
