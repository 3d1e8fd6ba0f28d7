#include "rest/raw_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "core/strings.h"
#include "fakes/scripted_server.h"

namespace vn::rest::testing {

namespace {

// Length of the complete request at the start of `buffer`, 0 while incomplete.
size_t CompleteRequestLength(const std::string& buffer) {
  size_t head_end = buffer.find("\r\n\r\n");
  if (head_end == std::string::npos) return 0;
  size_t body_length = 0;
  for (const std::string& line : Split(buffer.substr(0, head_end), "\r\n")) {
    size_t colon = line.find(':');
    if (colon != std::string::npos && EqualFold(line.substr(0, colon), "Content-Length")) {
      body_length = static_cast<size_t>(ParseInt(TrimSpace(line.substr(colon + 1))).value_or(0));
    }
  }
  size_t total = head_end + 4 + body_length;
  return buffer.size() >= total ? total : 0;
}

}  // namespace

RawHttpServer::RawHttpServer(std::string answer) : answer_(std::move(answer)) {
  listen_fd_ = vn::testing::ListenOnLoopback(16, port_);
  thread_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
  stop_ = true;
  thread_.join();
  ::close(listen_fd_);
}

void RawHttpServer::SetAnswer(std::string answer) {
  std::lock_guard lock(mu_);
  answer_ = std::move(answer);
}

std::vector<std::string> RawHttpServer::requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

void RawHttpServer::Serve() {
  struct Connection {
    int fd;
    std::string buffer;
  };
  std::vector<Connection> connections;
  while (!stop_) {
    std::vector<pollfd> fds = {{listen_fd_, POLLIN, 0}};
    for (const Connection& c : connections) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        connections.push_back({fd, {}});
        ++connections_;
      }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Connection& c = connections[i - 1];
      char chunk[65536];
      ssize_t n = ::read(c.fd, chunk, sizeof chunk);
      if (n <= 0) {
        ::close(c.fd);
        c.fd = -1;
        continue;
      }
      c.buffer.append(chunk, static_cast<size_t>(n));
      while (size_t length = CompleteRequestLength(c.buffer)) {
        std::string answer;
        {
          std::lock_guard lock(mu_);
          requests_.push_back(c.buffer.substr(0, length));
          answer = answer_;
        }
        c.buffer.erase(0, length);
        for (size_t sent = 0; sent < answer.size();) {
          ssize_t w = ::write(c.fd, answer.data() + sent, answer.size() - sent);
          if (w <= 0) break;
          sent += static_cast<size_t>(w);
        }
        if (close_after_answer_) {
          ::close(c.fd);
          c.fd = -1;
          break;
        }
      }
    }
    std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
  }
  for (const Connection& c : connections) ::close(c.fd);
}

}  // namespace vn::rest::testing
