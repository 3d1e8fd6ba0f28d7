#include "auth/oidc_http_client.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "core/files.h"
#include "i18n/printf.h"

namespace vn::auth {

namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Deleter {
  void operator()(X509* cert) const { X509_free(cert); }
};

// Every certificate of a PEM text, written again as PEM; other blocks are skipped.
std::string CertificatesOf(const std::string& pem) {
  std::unique_ptr<BIO, BioDeleter> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  std::unique_ptr<BIO, BioDeleter> out(BIO_new(BIO_s_mem()));
  if (!in || !out) return {};
  while (true) {
    std::unique_ptr<X509, X509Deleter> cert(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr));
    if (!cert) break;
    if (PEM_write_bio_X509(out.get(), cert.get()) != 1) break;
  }
  ERR_clear_error();
  char* data = nullptr;
  long size = BIO_get_mem_data(out.get(), &data);
  return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

}  // namespace

Result<rest::TransportOptions> OidcTransportOptions(bool skip, const std::string& ca_path,
                                                    long long timeout_seconds) {
  rest::TransportOptions options;
  options.proxy = "";
  options.timeout_seconds = static_cast<long>(timeout_seconds);
  if (skip) {
    options.insecure_skip_verify = true;
    return options;
  }
  if (ca_path.empty()) return options;
  auto pem = ReadFile(ca_path);
  if (!pem) {
    return Fail(Sprintf("An error occured while reading the CA cert file %s", {pem.error()}));
  }
  options.ca_pem = CertificatesOf(*pem);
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
