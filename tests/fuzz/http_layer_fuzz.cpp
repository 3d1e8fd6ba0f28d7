// The HTTP layer itself, through the real transport (libcurl): a server thread on 127.0.0.1
// writes the input as the raw answer (status line, header lines, Content-Length,
// Content-Encoding, Location, body) to each connection, and the REST client reads it as the
// commands do. The server is the client's proxy, so every address a redirect names, other hosts
// included, comes back to it. The input's first byte picks the request; the rest holds the raw
// answers, one per connection (separated by "%%" lines), the last one repeated.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/env.h"
#include "fuzz_support.h"
#include "rest/client.h"

namespace {

using namespace std::chrono_literals;

// Answers each connection with the next raw answer of the current input.
class RawServer {
 public:
  RawServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::abort();
    }
    port_ = ntohs(address.sin_port);
    std::thread([this] { Serve(); }).detach();
  }

  int port() const { return port_; }

  // The answers of the next request; waits until the connections of the last one are done.
  void Answer(std::vector<std::string_view> answers) {
    std::unique_lock lock(mu_);
    idle_.wait_for(lock, 5s, [this] { return busy_ == 0; });
    answers_.assign(answers.begin(), answers.end());
    next_ = 0;
  }

 private:
  void Serve() {
    while (true) {
      int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      std::string answer;
      {
        std::lock_guard lock(mu_);
        ++busy_;
        if (!answers_.empty()) answer = answers_[std::min(next_++, answers_.size() - 1)];
      }
      ReadRequest(connection);
      for (size_t sent = 0; sent < answer.size();) {
        ssize_t n = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::close(connection);
      std::lock_guard lock(mu_);
      --busy_;
      idle_.notify_all();
    }
  }

  // Reads the request's head and the body its Content-Length announces, so that closing the
  // connection sends no reset over the answer.
  static void ReadRequest(int connection) {
    std::string request;
    size_t body_end = std::string::npos;
    char buffer[8192];
    while (request.size() < (1 << 20)) {
      pollfd ready{connection, POLLIN, 0};
      if (::poll(&ready, 1, 2000) <= 0) return;
      ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
      if (body_end == std::string::npos) {
        size_t head_end = request.find("\r\n\r\n");
        if (head_end == std::string::npos) continue;
        size_t length = 0;
        if (size_t at = request.find("\r\nContent-Length: ");
            at != std::string::npos && at < head_end) {
          length = std::strtoul(request.c_str() + at + 18, nullptr, 10);
        }
        body_end = head_end + 4 + length;
      }
      if (request.size() >= body_end) return;
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mu_;
  std::condition_variable idle_;
  std::vector<std::string> answers_;
  size_t next_ = 0;
  int busy_ = 0;
};

RawServer& Server() {
  static RawServer* server = new RawServer;
  return *server;
}

const vn::rest::Client& Client() {
  static const vn::rest::Client* client = [] {
    // A small answer cap, so that a packed answer can pass it.
    static vn::MapEnvironment env({{"VN_MAX_ANSWER_BYTES", "1000000"}, {"VN_STALL_TIMEOUT", "2"}});
    vn::rest::ClientOptions options;
    options.transport.proxy = "http://127.0.0.1:" + std::to_string(Server().port());
    options.transport.timeout_seconds = 5;
    options.transport.environment = &env;
    options.trace = false;
    return new vn::rest::Client(std::move(options));
  }();
  return *client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  if (size == 0) return 0;
  Server().Answer(fuzz::SplitParts(fuzz::AsText(data + 1, size - 1), 12));
  const std::string url = "http://admin.example:9080/admin/topics?page=1";
  nlohmann::json value;
  nlohmann::json error_value;
  std::string bytes;
  rest::Outcome outcome;
  switch (data[0] % 6) {
    case 0:
      outcome = Client().Do(rest::GetRequest(url), rest::Target::Into(value),
                            rest::Target::Into(error_value));
      break;
    case 1:
      outcome = Client().Do(rest::GetRequest(url), rest::Target::Bytes(bytes));
      break;
    case 2: {
      rest::Request request = rest::PostRequest("http://login.example:9080/realms/x/token");
      request.CredentialBody();
      request.Field("grant_type", "refresh_token");
      request.Field("refresh_token", "secret");
      outcome = Client().Do(request, rest::Target::Into(value), rest::Target::Into(error_value));
      break;
    }
    case 3: {
      size_t received = 0;
      rest::Request request = rest::GetRequest(url);
      request.BodyTo([&received](std::string_view piece) -> Status {
        received += piece.size();
        return {};
      });
      outcome = Client().Do(request, rest::Target::Bytes(bytes));
      break;
    }
    case 4: {
      std::string upload(512, 'z');
      size_t at = 0;
      rest::Request request = rest::PostRequest(url);
      request.BodyFrom(
          {static_cast<long long>(upload.size()), [&](char* buffer, size_t most) -> Result<size_t> {
             size_t n = std::min(most, upload.size() - at);
             std::memcpy(buffer, upload.data() + at, n);
             at += n;
             return n;
           }});
      outcome = Client().Do(request);
      break;
    }
    default:
      outcome = Client().Do(rest::DeleteRequest(url).JsonBody(nlohmann::json{{"force", true}}),
                            rest::Target::Into(value), rest::Target::Into(error_value));
  }
  if (outcome.ok()) {
    fuzz::Check(outcome.response.has_value(), "a success has an answer");
  } else {
    fuzz::Check(!outcome.error->message.empty(), "a failure says why");
  }
  return 0;
}
