/*
 * Generates a small PKI in memory with OpenSSL: a self-signed CA, then a server and a client
 * certificate signed with the CA's key. Each certificate is filled in, given its extensions and
 * signed last, because the signature covers all of that content. The results are exported as PEM
 * text, built on first use and shared for the rest of the process.
 */
#include "rest/test_certs.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace vn::rest::testing {

namespace {

// Hands OpenSSL objects to their own free functions, so keys and certificates already held are
// released when Check throws.
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  // The context supplies the certificates that some values are computed from. "hash" for the
  // subject key identifier digests the subject's public key, so the key must be set before this
  // runs.
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Check(extension != nullptr && X509_add_ext(cert, extension, -1) == 1, "extension");
  // X509_add_ext stores a copy, so this one still has to be freed here.
  X509_EXTENSION_free(extension);
}

// A null issuer makes a CA certificate that names itself as issuer. The result is unsigned:
// callers add further extensions first and then call Sign.
Cert NewCert(const char* common_name, EVP_PKEY* key, X509* issuer, long serial) {
  Cert cert(X509_new());
  Check(cert != nullptr, "certificate");
  // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* signer = issuer != nullptr ? issuer : cert.get();
  // Reads the signer's subject, which for the CA is this same certificate, so the subject name
  // must already be in place.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (issuer == nullptr) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  }
  return cert;
}

void Sign(X509* cert, EVP_PKEY* key) { Check(X509_sign(cert, key, EVP_sha256()) > 0, "sign"); }

std::string CertPem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  // The pointer refers to the BIO's own buffer, so the text is copied before BIO_free.
  long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(bio);
  return pem;
}

std::string KeyPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(bio);
  return pem;
}

TestCerts Make() {
  Key ca_key = NewKey();
  Cert ca = NewCert("vn test CA", ca_key.get(), nullptr, 1);
  Sign(ca.get(), ca_key.get());

  Key server_key = NewKey();
  Cert server = NewCert("127.0.0.1", server_key.get(), ca.get(), 2);
  // Clients match an address against IP entries and a host name against DNS entries, so both are
  // needed to connect either way.
  AddExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  Sign(server.get(), ca_key.get());

  Key client_key = NewKey();
  Cert client = NewCert("vn-client", client_key.get(), ca.get(), 3);
  AddExtension(client.get(), ca.get(), NID_ext_key_usage, "clientAuth");
  Sign(client.get(), ca_key.get());

  return {CertPem(ca.get()), CertPem(server.get()), KeyPem(server_key.get()), CertPem(client.get()),
          KeyPem(client_key.get())};
}

}  // namespace

const TestCerts& Certs() {
  // Initialisation of a local static is thread-safe; if Make throws, the next call tries again.
  static const TestCerts certs = Make();
  return certs;
}

}  // namespace vn::rest::testing
