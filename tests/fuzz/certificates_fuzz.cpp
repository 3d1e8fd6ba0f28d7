// Certificates from outside: the admin API's certificates answer (PEM turned into DER, the
// `Truststore-Password` header shown), a PEM file of authorities to trust for the OpenID
// provider, and the first certificate of a PEM text. The input's first byte picks one; for the
// command, the rest is its answer (status, headers and body as in answer_support.h).
#include "answer_support.h"
#include "auth/oidc_http_client.h"
#include "command_support.h"
#include "commands/certificates/pem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using namespace vn;
  using namespace vn::fuzz;
  const std::string_view rest = AnswerBody(data, size);
  switch (data[0] % 5) {
    case 0:
    case 1:
    case 2: {
      static constexpr const char* kFormats[] = {"pem", "der", "p12"};
      (void)RunCommand({"certificates", "--format", kFormats[data[0] % 5], "--file",
                        ScratchDir() + "/certs/ca", "--force"},
                       ScriptedAnswers(rest, 1));
      break;
    }
    case 3: {
      const std::string path = ScratchDir() + "/oidc-ca.pem";
      WriteFile(path, rest);
      auto options = auth::OidcTransportOptions(false, path, 30);
      if (options) Check(!options->ca_pem.empty(), "a CA file gives at least one certificate");
      break;
    }
    default: {
      auto der = commands::FirstPemCertificateDer(rest);
      if (der) Check(!der->empty(), "a certificate has bytes");
    }
  }
  return 0;
}
