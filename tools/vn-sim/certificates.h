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
};

/// The process's CA bundle (made once; throws std::runtime_error when OpenSSL fails).
const CaBundle& SimCa();

/// A Java keystore (JKS) holding `der` as the trusted certificate `alias`, sealed with
/// `password`.
std::string JavaKeyStore(const std::string& alias, const std::string& der,
                         const std::string& password, long long created_ms);

}  // namespace vn::sim
