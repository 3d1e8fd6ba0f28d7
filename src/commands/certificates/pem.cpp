#include "commands/certificates/pem.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <climits>
#include <memory>

namespace vn::commands {

Result<std::string> FirstPemCertificateDer(std::string_view pem) {
  if (pem.size() > INT_MAX) return Fail("Returned data is not PEM");
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  if (!bio) return Fail("Returned data is not PEM");
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long length = 0;
  // Reads the first block, whatever its type, skipping any text before it.
  if (PEM_read_bio(bio.get(), &name, &header, &data, &length) != 1) {
    ERR_clear_error();  // a later TLS failure must not report this one
    return Fail("Returned data is not PEM");
  }
  std::string type = name;
  std::string der(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  OPENSSL_free(name);
  OPENSSL_free(header);
  OPENSSL_free(data);
  if (type != "CERTIFICATE") return Fail("Returned data is not a certificate");
  return der;
}

}  // namespace vn::commands
