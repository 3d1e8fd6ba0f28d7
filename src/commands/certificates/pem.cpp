#include "commands/certificates/pem.h"

#include <climits>
#include <memory>

#include "core/crypto_library.h"

namespace vn::commands {

Result<std::string> FirstPemCertificateDer(std::string_view pem) {
  if (pem.size() > INT_MAX) return Fail("Returned data is not PEM");
  Result<const CryptoLibrary*> loaded = LoadCrypto();
  if (!loaded) return Fail(loaded.error());
  const CryptoLibrary& crypto = **loaded;
  std::unique_ptr<BIO, decltype(crypto.bio_free)> bio(
      crypto.bio_new_mem_buf(pem.data(), static_cast<int>(pem.size())), crypto.bio_free);
  if (!bio) return Fail("Returned data is not PEM");
  char* name = nullptr;
  char* header = nullptr;
  unsigned char* data = nullptr;
  long length = 0;
  // Reads the first block, whatever its type, skipping any text before it.
  if (crypto.pem_read_bio(bio.get(), &name, &header, &data, &length) != 1) {
    crypto.err_clear_error();  // a later TLS failure must not report this one
    return Fail("Returned data is not PEM");
  }
  std::string type = name;
  std::string der(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  crypto.Free(name);
  crypto.Free(header);
  crypto.Free(data);
  if (type != "CERTIFICATE") return Fail("Returned data is not a certificate");
  return der;
}

}  // namespace vn::commands
