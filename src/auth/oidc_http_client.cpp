/*
 * Builds the HTTP client used towards the OIDC provider. GetHttpClientForDeviceOidc takes its TLS
 * and timeout settings from OidcTransportOptions and moves them into a client with tracing off.
 * When a CA path applies, the file is read and reduced to its certificates with the functions
 * LoadCrypto supplies, and the resulting PEM text goes into the settings. A failure at any of
 * these steps is returned before a client is created.
 */
#include "auth/oidc_http_client.h"

#include <climits>
#include <memory>

#include "core/crypto_library.h"
#include "core/files.h"
#include "i18n/printf.h"

namespace vn::auth {

namespace {

// Every certificate of a PEM text, written again as PEM; other blocks are skipped.
Result<std::string> CertificatesOf(const std::string& pem) {
  Result<const CryptoLibrary*> loaded = LoadCrypto();
  if (!loaded) return Fail(loaded.error());
  const CryptoLibrary& crypto = **loaded;
  // The memory BIO takes its length as an int, so a larger text gives no certificates, which the
  // caller reports as an error.
  if (pem.size() > INT_MAX) return std::string();
  using Bio = std::unique_ptr<BIO, decltype(crypto.bio_free)>;
  // This BIO reads straight from the memory of `pem` without copying it, so `pem` must stay
  // unchanged while `in` is used.
  Bio in(crypto.bio_new_mem_buf(pem.data(), static_cast<int>(pem.size())), crypto.bio_free);
  Bio out(crypto.bio_new(crypto.bio_s_mem()), crypto.bio_free);
  if (!in || !out) return std::string();
  while (true) {
    std::unique_ptr<X509, decltype(crypto.x509_free)> cert(
        crypto.pem_read_bio_x509(in.get(), nullptr, nullptr, nullptr), crypto.x509_free);
    // Null means the end of the text or a certificate that does not decode; those read before it
    // are kept.
    if (!cert) break;
    if (crypto.pem_write_bio_x509(out.get(), cert.get()) != 1) break;
  }
  // Running out of PEM blocks leaves an entry in OpenSSL's error queue, which a later call on this
  // thread could take for its own failure.
  crypto.err_clear_error();
  char* data = nullptr;
  long size = crypto.MemoryData(out.get(), &data);
  // `data` points into memory owned by `out`, so it is copied before `out` is freed.
  return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

}  // namespace

Result<rest::TransportOptions> OidcTransportOptions(bool skip, const std::string& ca_path,
                                                    long long timeout_seconds) {
  rest::TransportOptions options;
  options.proxy = "";
  options.timeout_seconds = static_cast<long>(timeout_seconds);
  // Returns before `ca_path` is looked at, so with `skip` a missing or unreadable CA file is no
  // error.
  if (skip) {
    options.insecure_skip_verify = true;
    return options;
  }
  if (ca_path.empty()) return options;
  auto pem = ReadFile(ca_path);
  if (!pem) {
    return Fail(Sprintf("An error occured while reading the CA cert file %s", {pem.error()}));
  }
  Result<std::string> certificates = CertificatesOf(*pem);
  if (!certificates) return Fail(certificates.error());
  options.ca_pem = std::move(*certificates);
  // Empty text would mean the same as no CA file at all, so a file without certificates has to
  // fail here.
  if (options.ca_pem.empty()) return Fail("Unable to append CA certificate to the trusted store");
  return options;
}

Result<std::shared_ptr<rest::Client>> GetHttpClientForDeviceOidc(bool skip,
                                                                 const std::string& ca_path,
                                                                 long long timeout_seconds) {
  auto transport = OidcTransportOptions(skip, ca_path, timeout_seconds);
  if (!transport) return Fail(transport.error());
  rest::ClientOptions options;
  options.transport = std::move(*transport);
  options.trace = false;
  return std::make_shared<rest::Client>(std::move(options));
}

}  // namespace vn::auth
