// The Authorization header every admin API request carries, by stored authentication. The
// request is read as raw bytes: an empty header is a header the HTTP library of the fakes drops.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "e2e/harness.h"

namespace vn::testing {
namespace {

// Answers one HTTP request on 127.0.0.1 with an empty JSON object and keeps its head as sent.
class OneRequestServer {
 public:
  OneRequestServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      char buffer[4096];
      while (head_.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(connection, buffer, sizeof buffer);
        if (n <= 0) break;
        head_.append(buffer, static_cast<size_t>(n));
      }
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
          "Connection: close\r\n\r\n{}";
      (void)::write(connection, answer.data(), answer.size());
      ::close(connection);
    });
  }
  ~OneRequestServer() { Stop(); }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// Stops serving and returns the request line and headers received (empty when none came).
  std::string TakeHead() {
    Stop();
    return head_;
  }

 private:
  void Stop() {
    if (!thread_.joinable()) return;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }

  int listener_ = -1;
  int port_ = 0;
  std::string head_;
  std::thread thread_;
};

TEST(DefaultHeaderTest, AuthorizationByStoredAuthentication) {
  struct Case {
    std::string name;
    std::string config_members;  // besides the endpoints
    std::string header_line;
  };
  const Case cases[] = {
      {"scram with a credential",
       R"("auth-type": "scram-sha-512", "authentication": "dXNlcjpwYXNz")",
       "\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"},
      // No credential: the header is sent, empty (not "Basic ").
      {"scram without a credential", R"("auth-type": "scram-sha-512")", "\r\nAuthorization:\r\n"},
      {"scram with an empty credential", R"("auth-type": "scram-sha-512", "authentication": "")",
       "\r\nAuthorization:\r\n"},
      {"another auth type", R"("auth-type": "tls", "authentication": "dXNlcjpwYXNz")",
       "\r\nAuthorization:\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PluginHome home;
    // A kubeconfig (never contacted): commands of an auth type they do not know build the
    // Kubernetes client before any request.
    home.WriteFile("kubeconfig", R"(apiVersion: v1
kind: Config
clusters: [{name: c, cluster: {server: "https://127.0.0.1:9"}}]
users: [{name: u, user: {token: t}}]
contexts: [{name: x, context: {cluster: c, user: u}}]
current-context: x
)");
    OneRequestServer server;
    home.WriteFile(
        "plugins/varnis/config.json",
        "{" + c.config_members + R"(, "endpoints": {"api-url": ")" + server.url() + "\"}}");
    RunResult run =
        home.Run({"cluster", "--json"}, "", {{"KUBECONFIG", home.dir() + "/kubeconfig"}});
    std::string head = server.TakeHead();
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "{}\n");
    EXPECT_THAT(head, ::testing::StartsWith("GET /admin/cluster HTTP/1.1\r\n"));
    EXPECT_THAT(head, ::testing::HasSubstr(c.header_line));
  }
}

}  // namespace
}  // namespace vn::testing
