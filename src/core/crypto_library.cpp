/*
 * Opens libcrypto at run time and fills a table of function pointers from it. LoadCrypto keeps the
 * outcome of the single Open call, so callers share one table or get the same error.
 */
#include "core/crypto_library.h"

#include <string>

#include "core/shared_library.h"

namespace vn {

namespace {

Result<const CryptoLibrary*> Open() {
  // The run-time name of the major version the program was built against, then the
  // unversioned development link.
#define VN_STRINGIFY_VALUE(x) #x
// The extra macro level expands the version before it is quoted: major version 3 gives
// "libcrypto.so.3" instead of the macro's own name.
#define VN_STRINGIFY(x) VN_STRINGIFY_VALUE(x)
  Result<void*> opened = OpenSharedLibrary(
      {"libcrypto.so." VN_STRINGIFY(OPENSSL_VERSION_MAJOR), "libcrypto.so"}, "libcrypto");
#undef VN_STRINGIFY
#undef VN_STRINGIFY_VALUE
  if (!opened) return Fail(opened.error());
  void* library = *opened;

  // Static because callers keep a pointer to the table after Open returns.
  static CryptoLibrary crypto;
  std::string missing;
  BindSymbol(library, "BIO_new", crypto.bio_new, missing);
  BindSymbol(library, "BIO_new_mem_buf", crypto.bio_new_mem_buf, missing);
  BindSymbol(library, "BIO_s_mem", crypto.bio_s_mem, missing);
  BindSymbol(library, "BIO_ctrl", crypto.bio_ctrl, missing);
  BindSymbol(library, "BIO_free", crypto.bio_free, missing);
  BindSymbol(library, "PEM_read_bio", crypto.pem_read_bio, missing);
  BindSymbol(library, "PEM_read_bio_X509", crypto.pem_read_bio_x509, missing);
  BindSymbol(library, "PEM_write_bio_X509", crypto.pem_write_bio_x509, missing);
  BindSymbol(library, "X509_free", crypto.x509_free, missing);
  BindSymbol(library, "ERR_clear_error", crypto.err_clear_error, missing);
  BindSymbol(library, "CRYPTO_free", crypto.crypto_free, missing);
  // One check covers all the bindings, so a table with a reported gap is not handed out.
  if (!missing.empty()) return Fail("cannot load libcrypto: " + missing + " is missing");
  return static_cast<const CryptoLibrary*>(&crypto);
}

}  // namespace

Result<const CryptoLibrary*> LoadCrypto() {
  // The static is initialised once even when threads race here, and a failure is kept too, so
  // loading is not tried again.
  static const Result<const CryptoLibrary*> loaded = Open();
  return loaded;
}

}  // namespace vn
