// An instance behind a certificate of a private authority: refused while checking against the
// system's authorities, with a line saying how to trust the instance's own; reached, checks on,
// once SSL_CERT_FILE or SSL_CERT_DIR names that authority.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e/harness.h"
#include "e2e/process_runs.h"
#include "fakes/test_pki.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// The tests look for this text as one piece, final newline included, so it must match the
// plug-in's message byte for byte. It must also stay free of the word "skip", which the first test
// forbids anywhere in standard error.
const char kHint[] =
    "To trust the instance's certificate authority, save it with 'kubectl vn certificates "
    "--format pem' and set SSL_CERT_FILE to the file it writes (vn-cert.pem).\n";

// The admin API and the registry over HTTPS on 127.0.0.1, with a server certificate of `pki`.
class TlsInstance {
 public:
  // The certificate and key are read from their files when the server is constructed, so the PKI
  // must already be on disk.
  explicit TlsInstance(const TestPki& pki)
      : server_(pki.server.cert_file.c_str(), pki.server.key_file.c_str()) {
    server_.Get("/ui/topics", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"([{"name":"orders","partition_count":1,"replication_factor":1}])",
                      "application/json");
    });
    // The authority's PEM text is copied into the handler, which runs on the server's thread and
    // so does not depend on how long `pki` lives.
    server_.Get("/admin/certificates",
                [ca = pki.ca_pem](const httplib::Request&, httplib::Response& res) {
                  res.set_content(ca, "text/plain");
                });
    server_.Get("/groups/default/artifacts", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          R"({"artifacts":[{"id":"s1","name":"s1","type":"AVRO","state":"ENABLED"}],"count":1})",
          "application/json");
    });
    // Binding happens here, before the thread starts, so url() holds the real port as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The order matters: listen_after_bind() returns once the server is stopped, so joining first
  // would block for good. Leaving out the join would end the process, as destroying a joinable
  // std::thread calls std::terminate.
  ~TlsInstance() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
};

class PrivateCaTest : public ::testing::Test {
 protected:
  // Each step needs the one before: the PKI is written into the new directory, the server loads
  // its files, and the configuration takes the port from the running server.
  void SetUp() override {
    fs::create_directories(home_.dir() + "/pki");
    pki_ = MakeTestPki(home_.dir() + "/pki");
    instance_ = std::make_unique<TlsInstance>(pki_);
    WriteConfig(false);
  }
  // Overwrites the stored configuration, so a test can switch certificate checks between two runs.
  // Both endpoints name the same server, which lets `topics` and `schemas` meet the same
  // certificate.
  void WriteConfig(bool skip_checks) {
    home_.WriteFile("plugins/varnis/config.json",
                    R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                    R"("operator-based":true,"skip-ssl-validation":)" +
                        std::string(skip_checks ? "true" : "false") +
                        R"(,"endpoints":{"api-url":")" + instance_->url() +
                        R"(","schema-reg-url":")" + instance_->url() + R"("}})");
  }

  PluginHome home_;
  TestPki pki_;
  // Declared last and so destroyed first: the server has stopped before the home goes away.
  std::unique_ptr<TlsInstance> instance_;
};

TEST_F(PrivateCaTest, RefusedWithHowToTrustTheAuthorityThenTrustedThroughSslCertFile) {
  RunResult refused = home_.Run({"topics"});
  EXPECT_EQ(refused.out, "");
  EXPECT_THAT(refused.err, HasSubstr("SSL certificate problem"));
  EXPECT_THAT(refused.err, HasSubstr(kHint));
  EXPECT_THAT(refused.err, Not(HasSubstr("skip")));
  RunResult registry = home_.Run({"schemas"});
  EXPECT_THAT(registry.err, HasSubstr(kHint));

  // The hint's road: the authority fetched once without checks, then trusted with checks on.
  WriteConfig(true);
  RunResult saved = home_.Run({"certificates", "--format", "pem"});
  ASSERT_EQ(saved.err, "");
  EXPECT_EQ(home_.ReadFile("vn-cert.pem"), pki_.ca_pem);
  // Checks go back on before the trusted runs. Left off, those runs would succeed whatever
  // SSL_CERT_FILE says and prove nothing.
  WriteConfig(false);
  const std::map<std::string, std::string> trusted = {
      {"SSL_CERT_FILE", home_.dir() + "/vn-cert.pem"}};
  RunResult topics = home_.Run({"topics"}, "", trusted);
  EXPECT_EQ(topics.err, "");
  EXPECT_THAT(topics.out, HasSubstr("orders"));
  RunResult schemas = home_.Run({"schemas"}, "", trusted);
  EXPECT_EQ(schemas.err, "");
  EXPECT_THAT(schemas.out, HasSubstr("s1"));
}

TEST_F(PrivateCaTest, SslCertDirIsAHashedDirectory) {
  const std::string dir = home_.dir() + "/trusted";
  fs::create_directories(dir);
  fs::copy_file(pki_.ca_file, dir + "/instance-ca.pem");
  // Before hashing the directory names no certificate OpenSSL can find.
  RunResult unhashed = home_.Run({"topics"}, "", {{"SSL_CERT_DIR", dir}});
  EXPECT_THAT(unhashed.err, HasSubstr(kHint));

  // OpenSSL looks up an authority in a directory by a file name made from a hash of its subject.
  // This command adds links with such names, so the copy that was just ignored is now found.
  RunResult rehash = home_.RunProgram({"openssl", "rehash", dir});
  ASSERT_EQ(rehash.exit_status, 0) << rehash.err;
  RunResult topics = home_.Run({"topics"}, "", {{"SSL_CERT_DIR", dir}});
  EXPECT_EQ(topics.err, "");
  EXPECT_THAT(topics.out, HasSubstr("orders"));
}

TEST_F(PrivateCaTest, TheNamedCertificatesReplaceTheSystemsAndAnotherAuthorityIsRefused) {
  fs::create_directories(home_.dir() + "/other");
  TestPki other = MakeTestPki(home_.dir() + "/other");
  for (const auto& env : std::vector<std::map<std::string, std::string>>{
           {{"SSL_CERT_FILE", other.ca_file}},
           {{"SSL_CERT_FILE", other.ca_file}, {"SSL_CERT_DIR", home_.dir() + "/no-such-dir"}},
           // The system's bundle holds no private authority: naming it changes nothing.
           {{"SSL_CERT_FILE", "/etc/ssl/certs/ca-certificates.crt"}},
       }) {
    // The map is sorted by key and SSL_CERT_DIR comes before SSL_CERT_FILE, so the second case is
    // traced by its directory and stays distinct from the first.
    SCOPED_TRACE(env.begin()->second);
    RunResult run = home_.Run({"topics"}, "", env);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(kHint));
  }
  // A bundle holding both authorities trusts both.
  home_.WriteFile("bundle.pem", other.ca_pem + pki_.ca_pem);
  RunResult both = home_.Run({"topics"}, "", {{"SSL_CERT_FILE", home_.dir() + "/bundle.pem"}});
  EXPECT_EQ(both.err, "");
}

}  // namespace
}  // namespace vn::testing
