/*
 * Fetches the simulator's CA certificate over HTTP in each form it offers and opens the result
 * with OpenSSL. The Accept header selects the form: PEM text, or a binary truststore whose
 * password comes Base64-encoded in a response header. The binary form is PKCS#12 on the current
 * path and a Java key store on the older one. The key store writer is also checked byte by byte
 * with fixed input.
 */
#include "vn-sim/certificates.h"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include "core/base64.h"
#include "sim/sim_fixture.h"

namespace vn::sim::testing {
namespace {

// Error statuses are returned like any other, so tests can expect 404 or 406; it throws only when
// no HTTP answer came at all.
Reply GetAccepting(SimFixture& sim, const std::string& path, const std::string& accept) {
  httplib::Client client("127.0.0.1", sim.port());
  httplib::Headers headers = {
      {"Authorization", "Basic " + Base64Encode(std::string(kUser) + ":" + kPassword)},
      {"Accept", accept}};
  auto result = client.Get(path, headers);
  if (!result) throw std::runtime_error("request failed");
  return {result->status, result->body, result->headers};
}

std::string CommonName(X509* cert) {
  // Zero-filled, so a certificate without a common name gives an empty string.
  char name[256] = {};
  X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, name, sizeof name);
  return name;
}

// An instance of today serves its CA at /admin/certificates only; one from before version 10
// (--pre-operator) at /files/ca-certificates only.
TEST(CertificatesTest, PemOnThePathOfTheInstancesVersion) {
  for (bool pre_operator : {false, true}) {
    SimFixture sim([&](RouterOptions& options) { options.pre_operator = pre_operator; });
    const char* path = pre_operator ? "/files/ca-certificates" : "/admin/certificates";
    const char* other = pre_operator ? "/admin/certificates" : "/files/ca-certificates";
    SCOPED_TRACE(path);
    EXPECT_EQ(GetAccepting(sim, other, "text/plain").status, 404);
    Reply reply = GetAccepting(sim, path, "text/plain");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Content-Type"), "text/plain");
    EXPECT_EQ(reply.header("Truststore-Password"), "");
    BIO* bio = BIO_new_mem_buf(reply.body.data(), static_cast<int>(reply.body.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(CommonName(cert), "vn-sim cluster CA");
    // OpenSSL returns 1 only for an X.509 v3 certificate whose basic constraints mark it as a CA;
    // other non-zero values mean weaker evidence.
    EXPECT_EQ(X509_check_ca(cert), 1);
    X509_free(cert);
    EXPECT_EQ(GetAccepting(sim, path, "application/json").status, 406);
  }
}

TEST(CertificatesTest, Pkcs12TruststoreOpensWithTheSentPassword) {
  SimFixture sim;
  Reply reply = GetAccepting(sim, "/admin/certificates", "application/octet-stream");
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("Content-Type"), "application/octet-stream");
  std::optional<std::string> password = Base64Decode(reply.header("Truststore-Password"));
  ASSERT_TRUE(password);
  EXPECT_EQ(*password, SimCa().password);
  // d2i_PKCS12 moves the pointer it is given past the bytes it read, so it gets a copy.
  const unsigned char* data = reinterpret_cast<const unsigned char*>(reply.body.data());
  PKCS12* p12 = d2i_PKCS12(nullptr, &data, static_cast<long>(reply.body.size()));
  ASSERT_NE(p12, nullptr);
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* cas = nullptr;
  EXPECT_EQ(PKCS12_parse(p12, "wrong", &key, &cert, &cas), 0);
  ASSERT_EQ(PKCS12_parse(p12, password->c_str(), &key, &cert, &cas), 1);
  // A truststore has no private key. Without one, PKCS12_parse matches no certificate to cert and
  // puts them all in cas, which is why the CA is looked for there.
  EXPECT_EQ(key, nullptr);
  ASSERT_EQ(sk_X509_num(cas), 1);
  EXPECT_EQ(CommonName(sk_X509_value(cas, 0)), "vn-sim cluster CA");
  sk_X509_pop_free(cas, X509_free);
  X509_free(cert);
  PKCS12_free(p12);
}

TEST(CertificatesTest, JavaKeyStoreLayoutAndSeal) {
  // A store whose bytes are known: magic, version, one trusted certificate entry, SHA-1 seal.
  std::string store = JavaKeyStore("ca", "DER", "pw", 0x0102030405060708);
  // The length of 42 is needed because the text contains NULs. "ca" and "DER" are separate
  // literals because their first letters are hex digits and would otherwise be read as part of the
  // \x02 and \x03 escapes.
  const std::string body(
      "\xfe\xed\xfe\xed\0\0\0\x02\0\0\0\x01\0\0\0\x02\0\x02"
      "ca"
      "\x01\x02\x03\x04\x05\x06\x07\x08\0\x05X.509\0\0\0\x03"
      "DER",
      42);
  // The seal is a SHA-1 digest, which is 20 bytes, so the store must be 62 bytes long.
  ASSERT_EQ(store.size(), body.size() + 20);
  EXPECT_EQ(store.substr(0, body.size()), body);
  // The digest covers the password as big-endian UTF-16 ("pw" becomes 00 70 00 77), then the
  // format's fixed phrase, then the body.
  std::string keyed = std::string("\0p\0w", 4) + "Mighty Aphrodite" + body;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(keyed.data(), keyed.size(), digest, &size, EVP_sha1(), nullptr);
  EXPECT_EQ(store.substr(body.size()), std::string(reinterpret_cast<char*>(digest), size));

  SimFixture sim([](RouterOptions& options) { options.pre_operator = true; });
  Reply reply = GetAccepting(sim, "/files/ca-certificates", "application/octet-stream");
  ASSERT_EQ(reply.status, 200);
  // An undecodable header gives an empty optional, which never equals a string, so this also
  // checks the decoding.
  EXPECT_EQ(Base64Decode(reply.header("Truststore-Password")), SimCa().password);
  EXPECT_EQ(reply.body, SimCa().jks);
  EXPECT_EQ(reply.body.substr(0, 4), "\xfe\xed\xfe\xed");
}

}  // namespace
}  // namespace vn::sim::testing
