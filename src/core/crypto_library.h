#pragma once

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "core/result.h"

namespace vn {

/// The OpenSSL functions the program calls (reading and writing PEM certificates), taken from the
/// shared libcrypto at run time.
///
/// Only commands that handle certificates need them, and each of those also makes requests,
/// for which libcurl loads the same shared library anyway. Linked into the binary, OpenSSL's
/// tables cost every start (help and completion too) a third of a megabyte of relocated data,
/// and the process held two copies of the library.
struct CryptoLibrary {
  decltype(&::BIO_new) bio_new;
  decltype(&::BIO_new_mem_buf) bio_new_mem_buf;
  decltype(&::BIO_s_mem) bio_s_mem;
  decltype(&::BIO_ctrl) bio_ctrl;
  decltype(&::BIO_free) bio_free;
  decltype(&::PEM_read_bio) pem_read_bio;
  decltype(&::PEM_read_bio_X509) pem_read_bio_x509;
  decltype(&::PEM_write_bio_X509) pem_write_bio_x509;
  decltype(&::X509_free) x509_free;
  decltype(&::ERR_clear_error) err_clear_error;
  decltype(&::CRYPTO_free) crypto_free;

  /// OPENSSL_free.
  void Free(void* data) const { crypto_free(data, OPENSSL_FILE, OPENSSL_LINE); }
  /// BIO_get_mem_data.
  long MemoryData(BIO* bio, char** data) const {
    return bio_ctrl(bio, BIO_CTRL_INFO, 0, reinterpret_cast<char*>(data));
  }
};

/// Opens libcrypto once per process (thread-safe). Fails, every time, with the loader's message
/// when the library or one of its functions is missing.
Result<const CryptoLibrary*> LoadCrypto();

}  // namespace vn
