#pragma once

#include <string>

#include "core/env.h"

namespace vn::rest {

/// The certificates to trust instead of the system's, as SSL_CERT_FILE (a PEM bundle) and
/// SSL_CERT_DIR (a directory of certificates named by their hashes) name them. Both empty: the
/// system's.
struct TrustedCertificates {
  std::string file;
  std::string dir;
  bool FromSystem() const { return file.empty() && dir.empty(); }
};

TrustedCertificates TrustFromEnvironment(const Environment& env);

/// Whether a certificate verification result means that no trusted authority issued the
/// server's chain (as opposed to an expired certificate or a wrong host name).
bool IsUnknownAuthority(long verify_result);

/// The line added to a failure of that kind: how to trust the instance's authority.
std::string TrustHint();

}  // namespace vn::rest
