#pragma once

#include <string>

namespace vn::sim {

/// The instance's CA as the admin API serves it: a throw-away self-signed CA made on first use,
/// in PEM, as a PKCS#12 truststore and as a Java keystore, both under one random password.
struct CaBundle {
  std::string pem;
  std::string p12;
  std::string jks;
  std::string password;
  /// The CA's private key (PEM), which signs the simulator's own server certificates.
  std::string key_pem;
};

/// A server certificate and its private key, both PEM.
struct TlsIdentity {
  std::string cert_pem;
  std::string key_pem;
};

/// The process's CA bundle (made once; throws std::runtime_error when OpenSSL fails).
const CaBundle& SimCa();
/// A new certificate for 127.0.0.1 and localhost, issued by the process's CA, so a client that
/// trusts that CA (a kubeconfig's certificate-authority-data) verifies the server.
TlsIdentity IssueServerIdentity();

/// A Java keystore (JKS) holding `der` as the trusted certificate `alias`, sealed with
/// `password`.
std::string JavaKeyStore(const std::string& alias, const std::string& der,
                         const std::string& password, long long created_ms);

}  // namespace vn::sim
