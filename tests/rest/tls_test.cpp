#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/files.h"
#include "rest/client.h"
#include "rest/test_certs.h"

namespace vn::rest {
namespace {

using testing::Certs;

// An HTTPS server on 127.0.0.1 with a certificate from the test CA; with `client_ca` it asks
// for a client certificate and refuses connections without one.
class TlsServer {
 public:
  TlsServer(const std::string& dir, bool client_ca)
      : server_((dir + "/server.crt").c_str(), (dir + "/server.key").c_str(),
                client_ca ? (dir + "/ca.crt").c_str() : nullptr) {
    server_.Get("/ping", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"ok":true})", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op until the loop runs, so a server destroyed at once would never end.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TlsServer() {
    CloseIdleConnections();
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
};

class TlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vn-tls-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    const auto& certs = Certs();
    for (const auto& [name, pem] : {std::pair{"ca.crt", certs.ca_cert},
                                    {"server.crt", certs.server_cert},
                                    {"server.key", certs.server_key},
                                    {"client.crt", certs.client_cert},
                                    {"client.key", certs.client_key}}) {
      ASSERT_TRUE(WriteFileAtomic(dir_ + "/" + name, pem, 0600));
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The error text of a GET /ping with these settings, empty on success.
  std::string Ping(std::string host, int port, TransportOptions transport) {
    CloseIdleConnections();  // each case makes its own TLS session
    transport.proxy = "";
    Client client(ClientOptions{std::move(transport), {}, false});
    nlohmann::json answer;
    Outcome outcome = client.Do(
        GetRequest("https://" + host + ":" + std::to_string(port) + "/ping"), Target::Into(answer));
    if (!outcome.ok()) return outcome.error->message;
    return answer.value("ok", false) ? "" : "no answer";
  }

  std::string dir_;
};

TEST_F(TlsTest, ServerCertificateIsVerifiedUnlessSkipped) {
  TlsServer server(dir_, false);
  const auto& certs = Certs();
  EXPECT_NE(Ping("127.0.0.1", server.port(), {}), "") << "unknown CA must be refused";
  EXPECT_EQ(Ping("127.0.0.1", server.port(), {.ca_pem = certs.ca_cert}), "");
  EXPECT_EQ(Ping("localhost", server.port(), {.ca_pem = certs.ca_cert}), "");
  EXPECT_EQ(Ping("127.0.0.1", server.port(), {.ca_file = dir_ + "/ca.crt"}), "");
  EXPECT_EQ(Ping("127.0.0.1", server.port(), {.insecure_skip_verify = true}), "");
  // A CA of our own replaces the system's trusted authorities; the wrong one fails.
  EXPECT_NE(Ping("127.0.0.1", server.port(), {.ca_pem = certs.client_cert}), "");
  std::string refused = Ping("127.0.0.1", server.port(), {});
  EXPECT_TRUE(refused.starts_with("Get \"https://127.0.0.1:")) << refused;
}

TEST_F(TlsTest, EnvironmentNamesTheAuthoritiesUnlessTheClientGivesItsOwn) {
  TlsServer server(dir_, false);
  const auto& certs = Certs();
  ASSERT_TRUE(WriteFileAtomic(dir_ + "/wrong.crt", certs.client_cert, 0600));
  MapEnvironment right({{"SSL_CERT_FILE", dir_ + "/ca.crt"}});
  MapEnvironment wrong({{"SSL_CERT_FILE", dir_ + "/wrong.crt"}});
  EXPECT_EQ(Ping("127.0.0.1", server.port(), {.environment = &right}), "");
  std::string refused = Ping("127.0.0.1", server.port(), {.environment = &wrong});
  EXPECT_NE(refused.find("SSL certificate problem"), std::string::npos) << refused;
  EXPECT_NE(refused.find("\nTo trust the instance's certificate authority"), std::string::npos)
      << refused;
  // A CA the client was given (the stored provider certificate) wins over the environment.
  EXPECT_EQ(Ping("127.0.0.1", server.port(), {.ca_pem = certs.ca_cert, .environment = &wrong}),
            "");
  EXPECT_EQ(Ping("127.0.0.1", server.port(),
                 {.ca_file = dir_ + "/ca.crt", .environment = &wrong}),
            "");
  // Switching checks off needs no hint: nothing was refused.
  EXPECT_EQ(Ping("127.0.0.1", server.port(), {.insecure_skip_verify = true, .environment = &wrong}),
            "");
}

TEST_F(TlsTest, ClientCertificateFromPemOrFiles) {
  TlsServer server(dir_, true);
  const auto& certs = Certs();
  EXPECT_NE(Ping("127.0.0.1", server.port(), {.ca_pem = certs.ca_cert}), "");
  EXPECT_EQ(
      Ping("127.0.0.1", server.port(),
           {.ca_pem = certs.ca_cert, .cert_pem = certs.client_cert, .key_pem = certs.client_key}),
      "");
  EXPECT_EQ(Ping("127.0.0.1", server.port(),
                 {.ca_file = dir_ + "/ca.crt",
                  .cert_file = dir_ + "/client.crt",
                  .key_file = dir_ + "/client.key"}),
            "");
}

}  // namespace
}  // namespace vn::rest
