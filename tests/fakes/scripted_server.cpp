/*
 * Serves scripted TCP connections on loopback: one thread accepts, and every accepted socket gets
 * its own thread that runs the script and then closes it. The script drives the exchange through
 * Connection, whose reads, writes and waits poll in short slices and look at stop_ between them.
 * The destructor sets that flag and joins the threads. The mutex guards the recorded requests,
 * which connection threads append while a test may be copying them.
 */
#include "fakes/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "core/strings.h"

namespace vn::testing {

namespace {

constexpr int kPollMs = 20;

}  // namespace

std::string ScriptedServer::Connection::ReadRequest() {
  // Gives the length of the first whole request in pending_, or 0 while bytes are lacking. With
  // the blank line found at offset 40 and a Content-Length of 5, it needs 40 + 4 + 5 = 49 bytes. A
  // missing or unparsable length counts as no body.
  auto complete = [&]() -> std::size_t {
    std::size_t head_end = pending_.find("\r\n\r\n");
    if (head_end == std::string::npos) return 0;
    std::size_t body = 0;
    for (const std::string& line : Split(pending_.substr(0, head_end), "\r\n")) {
      std::size_t colon = line.find(':');
      if (colon != std::string::npos && EqualFold(line.substr(0, colon), "Content-Length")) {
        body = static_cast<std::size_t>(ParseInt(TrimSpace(line.substr(colon + 1))).value_or(0));
      }
    }
    return pending_.size() >= head_end + 4 + body ? head_end + 4 + body : 0;
  };
  while (!server_.stop_) {
    if (std::size_t length = complete()) {
      std::string request = pending_.substr(0, length);
      // Bytes after this request stay buffered, so a pipelined second request is returned by the
      // next call without touching the socket.
      pending_.erase(0, length);
      std::lock_guard lock(server_.mu_);
      server_.requests_.push_back(request);
      return request;
    }
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, kPollMs) <= 0) continue;
    char chunk[65536];
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n <= 0) return "";
    pending_.append(chunk, static_cast<std::size_t>(n));
  }
  return "";
}

bool ScriptedServer::Connection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (server_.stop_) return false;
    pollfd fd{fd_, POLLOUT, 0};
    if (::poll(&fd, 1, kPollMs) <= 0) continue;
    if (fd.revents & (POLLERR | POLLHUP)) return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE would
    // end the test process.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ScriptedServer::Connection::Wait(std::chrono::milliseconds time) {
  auto end = std::chrono::steady_clock::now() + time;
  while (!server_.stop_ && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  return !server_.stop_;
}

int ListenOnLoopback(int backlog, int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port stays zero from the initialisation, so the kernel picks a free one and getsockname
  // reads it back.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return fd;
}

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {
  listen_fd_ = ListenOnLoopback(16, port_);
  acceptor_ = std::thread([this] { Accept(); });
}

ScriptedServer::~ScriptedServer() {
  stop_ = true;
  // The acceptor goes first because it alone adds to connections_; once it has ended, the vector
  // can be walked.
  acceptor_.join();
  for (std::thread& connection : connections_) connection.join();
  ::close(listen_fd_);
}

std::vector<std::string> ScriptedServer::requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

void ScriptedServer::Accept() {
  while (!stop_) {
    pollfd fd{listen_fd_, POLLIN, 0};
    if (::poll(&fd, 1, kPollMs) <= 0) continue;
    int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Connections share one script_ object and may call it at the same time, so state the script
    // captures needs its own locking.
    connections_.emplace_back([this, client] {
      Connection connection(client, *this);
      script_(connection);
      ::close(client);
    });
  }
}

std::string AnswerHead(int status, std::string_view header_lines) {
  return "HTTP/1.1 " + std::to_string(status) + " Status\r\n" + std::string(header_lines) + "\r\n";
}

}  // namespace vn::testing
