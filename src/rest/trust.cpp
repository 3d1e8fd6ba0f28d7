#include "rest/trust.h"

#include <openssl/x509_vfy.h>

#include "config/cli_name.h"
#include "i18n/i18n.h"

namespace vn::rest {

TrustedCertificates TrustFromEnvironment(const Environment& env) {
  return {env.Get("SSL_CERT_FILE"), env.Get("SSL_CERT_DIR")};
}

bool IsUnknownAuthority(long verify_result) {
  switch (verify_result) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return true;
    default:
      return false;
  }
}

std::string TrustHint() { return T("CERTIFICATES_TRUST_HINT", {{"CLI", config::GetCLIName()}}); }

}  // namespace vn::rest
