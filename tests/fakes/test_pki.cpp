/*
 * Builds a small certificate hierarchy with OpenSSL: a self-signed authority, then a server and a
 * client certificate signed by it. Each leaf gets a fresh key, is signed, turned into PEM text and
 * written to disk, and the caller receives the text and the paths. OpenSSL objects are held by
 * owning pointers, so a failed check that throws still frees those already made. The authority's
 * private key is neither returned nor written, so no further certificate can be signed once
 * generation ends.
 */
#include "fakes/test_pki.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace vn::testing {
namespace {

// Makes an OpenSSL free function part of the pointer's type, so the deleter carries no state.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what + " failed");
}

KeyPtr NewKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "EC key generation");
  return key;
}

// The context names issuer and subject because the values "hash" and "keyid" are computed from
// those certificates. X509_add_ext stores a copy, so the extension made here is still ours to
// free.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// `issuer`/`issuer_key` null: self-signed.
CertPtr NewCert(EVP_PKEY* key, const std::string& common_name, X509* issuer, EVP_PKEY* issuer_key,
                bool is_ca, const char* usage, const char* alt_names) {
  CertPtr cert(X509_new());
  Check(cert != nullptr, "X509_new");
  // Versions are numbered from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  unsigned char serial_bytes[8];
  Check(RAND_bytes(serial_bytes, sizeof serial_bytes) == 1, "serial number");
  serial_bytes[0] &= 0x7f;  // a positive serial number
  // The bytes are read big-endian, which is why clearing the top bit of byte 0 settles the sign.
  BIGNUM* serial = BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr);
  BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
  BN_free(serial);
  // Validity starts an hour in the past, so a slightly slow clock still accepts the certificate,
  // and ends seven days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  // The key has to be in place before the extensions, since the subject key identifier is a hash
  // of it.
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                             0);
  // A self-signed certificate is its own signer. Its subject is already filled in above, so
  // copying the signer's subject as issuer works in both cases.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  AddExtension(cert.get(), signer, NID_basic_constraints, is_ca ? "critical,CA:TRUE" : "CA:FALSE");
  AddExtension(cert.get(), signer, NID_key_usage,
               is_ca ? "critical,keyCertSign,cRLSign,digitalSignature"
                     : "critical,digitalSignature,keyEncipherment");
  AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  // The key id is taken from the issuer's subject key identifier, which the authority received
  // from this same function. A self-signed certificate goes without.
  if (issuer != nullptr) AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
  if (usage != nullptr) AddExtension(cert.get(), signer, NID_ext_key_usage, usage);
  if (alt_names != nullptr) AddExtension(cert.get(), signer, NID_subject_alt_name, alt_names);
  // Signing comes last because the signature covers every field and extension set before it.
  // X509_sign returns the signature's length, hence the test for a positive value.
  Check(X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0,
        "certificate signature");
  return cert;
}

std::string BioText(BIO* bio) {
  // The pointer leads into the BIO's own buffer, so the text is copied out before the caller's BIO
  // is freed.
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(size));
}

std::string CertPem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  Check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM certificate");
  return BioText(bio.get());
}

std::string KeyPem(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  // No cipher and no passphrase: the key is written unencrypted, and a server or client can load
  // it without a prompt.
  Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "PEM key");
  return BioText(bio.get());
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A file that could not be opened is caught here too, as the stream then stays in a failed
  // state. The directory must already exist.
  Check(static_cast<bool>(out), "writing a PEM file");
}

PemPair Leaf(const std::string& dir, const std::string& stem, const std::string& name, X509* ca,
             EVP_PKEY* ca_key, const char* usage, const char* alt_names) {
  KeyPtr key = NewKey();
  CertPtr cert = NewCert(key.get(), name, ca, ca_key, false, usage, alt_names);
  // For dir "/tmp/p" and stem "server" the files are /tmp/p/server.crt and /tmp/p/server.key.
  PemPair pair{CertPem(cert.get()), KeyPem(key.get()), dir + "/" + stem + ".crt",
               dir + "/" + stem + ".key"};
  Write(pair.cert_file, pair.cert_pem);
  Write(pair.key_file, pair.key_pem);
  return pair;
}

}  // namespace

TestPki MakeTestPki(const std::string& dir, const std::string& client_name) {
  KeyPtr ca_key = NewKey();
  CertPtr ca = NewCert(ca_key.get(), "vn test CA", nullptr, nullptr, true, nullptr, nullptr);
  TestPki pki;
  pki.ca_pem = CertPem(ca.get());
  pki.ca_file = dir + "/ca.crt";
  Write(pki.ca_file, pki.ca_pem);
  // Both names are listed as alternative names, with the address as an IP entry, because TLS
  // clients match an address against IP entries rather than DNS ones.
  pki.server = Leaf(dir, "server", "127.0.0.1", ca.get(), ca_key.get(), "serverAuth",
                    "DNS:localhost,IP:127.0.0.1");
  pki.client = Leaf(dir, "client", client_name, ca.get(), ca_key.get(), "clientAuth", nullptr);
  return pki;
}

}  // namespace vn::testing
