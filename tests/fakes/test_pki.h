#pragma once

#include <string>

namespace vn::testing {

/// A certificate and its private key, as PEM text and as files.
struct PemPair {
  std::string cert_pem;
  std::string key_pem;
  std::string cert_file;
  std::string key_file;
};

/// A throw-away certificate authority with a server certificate for 127.0.0.1 and localhost and a
/// client certificate, made fresh for a test.
struct TestPki {
  std::string ca_pem;
  std::string ca_file;
  PemPair server;
  PemPair client;
};

/// Generates a TestPki (EC P-256 keys) and writes its files into `dir` (ca.crt, server.crt,
/// server.key, client.crt, client.key). The client certificate's common name is `client_name`.
/// Throws std::runtime_error when OpenSSL fails.
TestPki MakeTestPki(const std::string& dir, const std::string& client_name = "vn-test-user");

}  // namespace vn::testing
