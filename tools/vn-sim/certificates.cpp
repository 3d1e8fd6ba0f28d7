/*
 * Builds a throw-away certificate authority in memory and issues server certificates from it with
 * OpenSSL. The first SimCa call runs MakeCa, which makes a key, signs its own certificate and
 * encodes the result as PEM, PKCS#12 and a Java keystore. IssueServerIdentity reads that CA back
 * from its PEM texts and signs a fresh key's certificate through the same MakeCertificate. Steps
 * wrapped in Check end in an exception when they fail.
 */
#include "vn-sim/certificates.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vn::sim {

namespace {

// The free function is a template argument, so the deleter has no state and a handle stays as
// small as a raw pointer.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using P12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12, PKCS12_free>>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("sim CA: ") + what + " failed");
}

// The BIO keeps ownership of its buffer, so the bytes are copied out before it is freed. The
// explicit size matters for PKCS#12, which is binary and may contain zero bytes.
std::string BioBytes(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(size));
}

// A certificate for `key` named `common_name`: a CA signed by itself when `issuer` is null, else
// a server certificate for 127.0.0.1 and localhost signed by `issuer` and its key.
CertPtr MakeCertificate(EVP_PKEY* key, const char* common_name, X509* issuer,
                        EVP_PKEY* issuer_key) {
  CertPtr cert(X509_new());
  Check(cert != nullptr, "X509_new");
  // The version field counts from zero: 2 means X.509 v3, the version that allows the extensions
  // added below.
  X509_set_version(cert.get(), 2);
  unsigned char serial_bytes[8];
  Check(RAND_bytes(serial_bytes, sizeof serial_bytes) == 1, "serial number");
  // Keeps the encoded serial within eight bytes: a first byte of 0x9c becomes 0x1c, while 0x9c
  // itself would need a zero byte in front to read as positive.
  serial_bytes[0] &= 0x7f;
  BIGNUM* serial = BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr);
  BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
  BN_free(serial);
  // Validity starts an hour in the past, so a client whose clock runs slightly behind still
  // accepts a new certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // For the CA the signer is the certificate itself, so its subject name must be filled in before
  // it is copied as the issuer name.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The "hash" and "keyid" values are worked out from this context: the first from the
  // certificate's own public key, set above, the second from the signer's subject key identifier.
  // A server certificate therefore depends on the CA carrying that extension.
  X509V3_set_ctx(&ctx, signer, cert.get(), nullptr, nullptr, 0);
  const std::vector<std::pair<int, const char*>> ca_extensions = {
      {NID_basic_constraints, "critical,CA:TRUE"},
      {NID_key_usage, "critical,keyCertSign,cRLSign"},
      {NID_subject_key_identifier, "hash"}};
  const std::vector<std::pair<int, const char*>> server_extensions = {
      {NID_basic_constraints, "critical,CA:FALSE"},
      {NID_key_usage, "critical,digitalSignature"},
      {NID_ext_key_usage, "serverAuth"},
      {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
      {NID_authority_key_identifier, "keyid"}};
  for (auto [nid, value] : issuer == nullptr ? ca_extensions : server_extensions) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "certificate extension");
    // X509_add_ext stores a copy, so the original is still ours to free; -1 appends it.
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  }
  // Signing comes last because the signature covers all the fields and extensions set before.
  // X509_sign returns the signature's size, hence the test for more than zero.
  Check(X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0,
        "certificate signature");
  return cert;
}

std::string CertPem(X509* cert) {
  BioPtr pem(BIO_new(BIO_s_mem()));
  Check(PEM_write_bio_X509(pem.get(), cert) == 1, "PEM encoding");
  return BioBytes(pem.get());
}

std::string KeyPem(EVP_PKEY* key) {
  BioPtr pem(BIO_new(BIO_s_mem()));
  Check(PEM_write_bio_PrivateKey(pem.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "key encoding");
  return BioBytes(pem.get());
}

std::string RandomPassword() {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  unsigned char bytes[16];
  Check(RAND_bytes(bytes, sizeof bytes) == 1, "password");
  std::string password;
  // The subtraction leaves out the terminating zero, giving 57 characters: a byte of 200 picks
  // index 29, "f". The alphabet is plain ASCII, which JavaKeyStore relies on when it widens the
  // password.
  for (unsigned char b : bytes) password += kAlphabet[b % (sizeof kAlphabet - 1)];
  return password;
}

CaBundle MakeCa() {
  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "EC key generation");
  CertPtr cert = MakeCertificate(key.get(), "vn-sim cluster CA", nullptr, nullptr);
  CaBundle bundle;
  bundle.password = RandomPassword();
  bundle.pem = CertPem(cert.get());
  bundle.key_pem = KeyPem(key.get());

  unsigned char* der = nullptr;
  // Given a null pointer, i2d_X509 allocates the buffer itself, so it is copied and then released
  // with OPENSSL_free.
  int der_size = i2d_X509(cert.get(), &der);
  Check(der_size > 0, "DER encoding");
  std::string der_bytes(reinterpret_cast<char*>(der), static_cast<size_t>(der_size));
  OPENSSL_free(der);

  // A truststore: the CA certificate alone, no key.
  STACK_OF(X509)* cas = sk_X509_new_null();
  // The stack borrows the certificate: sk_X509_free releases the list alone, and `cert` remains
  // the owner.
  sk_X509_push(cas, cert.get());
  P12Ptr p12(PKCS12_create(bundle.password.c_str(), "ca", nullptr, nullptr, cas, 0, 0, 0, 0, 0));
  sk_X509_free(cas);
  Check(p12 != nullptr, "PKCS#12 truststore");
  BioPtr p12_bio(BIO_new(BIO_s_mem()));
  Check(i2d_PKCS12_bio(p12_bio.get(), p12.get()) == 1, "PKCS#12 encoding");
  bundle.p12 = BioBytes(p12_bio.get());

  long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  bundle.jks = JavaKeyStore("ca", der_bytes, bundle.password, now);
  return bundle;
}

// Appends the low `bytes` bytes of the value, highest first, as the Java format expects: value 2
// in four bytes becomes 00 00 00 02.
void PutInt(std::string& out, unsigned long long value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> shift) & 0xff);
  }
}

// The length prefix is two bytes and counts bytes, so a text must stay below 65536 of them; "ca"
// is written as 00 02 63 61.
void PutUtf(std::string& out, const std::string& text) {
  PutInt(out, text.size(), 2);
  out += text;
}

}  // namespace

const CaBundle& SimCa() {
  // Initialisation of a local static is thread-safe, so concurrent first callers share one CA. If
  // MakeCa throws, the next call tries again.
  static const CaBundle bundle = MakeCa();
  return bundle;
}

TlsIdentity IssueServerIdentity() {
  const CaBundle& ca = SimCa();
  // This BIO reads the bundle's string in place without copying; the string outlives it because
  // the bundle is static.
  BioPtr ca_bio(BIO_new_mem_buf(ca.pem.data(), static_cast<int>(ca.pem.size())));
  CertPtr ca_cert(PEM_read_bio_X509(ca_bio.get(), nullptr, nullptr, nullptr));
  BioPtr key_bio(BIO_new_mem_buf(ca.key_pem.data(), static_cast<int>(ca.key_pem.size())));
  KeyPtr ca_key(PEM_read_bio_PrivateKey(key_bio.get(), nullptr, nullptr, nullptr));
  Check(ca_cert != nullptr && ca_key != nullptr, "reading the CA");
  KeyPtr key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "EC key generation");
  CertPtr cert = MakeCertificate(key.get(), "vn-sim", ca_cert.get(), ca_key.get());
  return {CertPem(cert.get()), KeyPem(key.get())};
}

std::string JavaKeyStore(const std::string& alias, const std::string& der,
                         const std::string& password, long long created_ms) {
  std::string store;
  PutInt(store, 0xFEEDFEED, 4);  // magic
  PutInt(store, 2, 4);           // version
  PutInt(store, 1, 4);           // one entry
  PutInt(store, 2, 4);           // a trusted certificate
  PutUtf(store, alias);
  PutInt(store, static_cast<unsigned long long>(created_ms), 8);
  PutUtf(store, "X.509");
  PutInt(store, der.size(), 4);
  store += der;
  // The seal: SHA-1 over the password as UTF-16 (ASCII here), a fixed phrase and the store.
  std::string keyed;
  for (char c : password) {
    // A zero byte before the character gives big-endian UTF-16: "A" becomes 00 41.
    keyed += '\0';
    keyed += c;
  }
  keyed += "Mighty Aphrodite";
  keyed += store;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  Check(EVP_Digest(keyed.data(), keyed.size(), digest, &size, EVP_sha1(), nullptr) == 1,
        "keystore digest");
  // Appended after hashing, since the digest covers the store without itself.
  store.append(reinterpret_cast<const char*>(digest), size);
  return store;
}

}  // namespace vn::sim
