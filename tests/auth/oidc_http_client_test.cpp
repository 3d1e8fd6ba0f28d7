/*
 * Covers the two trust decisions made before talking to a provider. OidcTransportOptions turns the
 * skip flag, the CA file and the timeout into transport settings, and
 * IsServerCertSignedByUnknownAuthority tells an unknown issuer from other connection failures. The
 * certificates come from a test authority created in a temporary directory.
 */
#include "auth/oidc_http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "auth/unknown_authority.h"
#include "config/temp_home.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_kube_api.h"
#include "fakes/test_pki.h"

namespace vn::auth {
namespace {

using config::testing::TempDir;
using config::testing::WriteText;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(OidcTransportOptionsTest, TrustComesFromTheFlagTheFileOrTheSystem) {
  TempDir dir;
  vn::testing::TestPki pki = vn::testing::MakeTestPki(dir.Path());
  // A bundle with a key and two certificates: only the certificates are trusted.
  WriteText(dir.Path("bundle.pem"),
            pki.server.key_pem + pki.ca_pem + "junk\n" + pki.client.cert_pem);
  WriteText(dir.Path("empty.pem"), "no certificates here\n");

  // The skip flag wins over the file: the bundle is named but not loaded, so ca_pem stays empty.
  auto skip = OidcTransportOptions(true, dir.Path("bundle.pem"), 7);
  ASSERT_TRUE(skip);
  EXPECT_TRUE(skip->insecure_skip_verify);
  EXPECT_EQ(skip->ca_pem, "");
  // The proxy is set to an empty string, which is not the same as an optional without a value.
  EXPECT_EQ(skip->proxy, std::optional<std::string>(""));
  EXPECT_EQ(skip->timeout_seconds, 7);

  auto system = OidcTransportOptions(false, "", 0);
  ASSERT_TRUE(system);
  EXPECT_FALSE(system->insecure_skip_verify);
  EXPECT_EQ(system->ca_pem, "");

  auto bundle = OidcTransportOptions(false, dir.Path("bundle.pem"), 0);
  ASSERT_TRUE(bundle) << bundle.error().message;
  // Certificates keep their order in the file, while the private key and the junk line are
  // dropped.
  EXPECT_EQ(bundle->ca_pem, pki.ca_pem + pki.client.cert_pem);

  // A readable file without a certificate is an error; falling back to the system's trust would
  // hide a wrong path or file.
  auto empty = OidcTransportOptions(false, dir.Path("empty.pem"), 0);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message, "Unable to append CA certificate to the trusted store");

  auto missing = OidcTransportOptions(false, dir.Path("missing.pem"), 0);
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().message,
              StartsWith("An error occured while reading the CA cert file "));
  EXPECT_THAT(missing.error().message, HasSubstr("missing.pem"));
}

TEST(UnknownAuthorityTest, TellsAnUnknownIssuerFromOtherFailures) {
  TempDir dir;
  vn::testing::TestPki pki = vn::testing::MakeTestPki(dir.Path());
  // The server's certificate is issued by the test authority, which the system does not know.
  vn::testing::FakeKubeApi tls_server(
      {.cert_file = pki.server.cert_file, .key_file = pki.server.key_file});
  MapEnvironment no_proxy;

  auto unknown = IsServerCertSignedByUnknownAuthority(tls_server.url() + "/realms/x", 5, no_proxy);
  ASSERT_TRUE(unknown) << unknown.error().message;
  EXPECT_TRUE(*unknown);

  vn::testing::FakeHttpServer plain;
  // Only the root path is registered and /realms/x is asked for: the probe drops the path and
  // sends HEAD to "/".
  plain.On("HEAD", "/", vn::testing::FakeResponse{200, ""});
  auto known = IsServerCertSignedByUnknownAuthority(plain.url() + "/realms/x", 5, no_proxy);
  ASSERT_TRUE(known) << known.error().message;
  EXPECT_FALSE(*known);
  ASSERT_EQ(plain.requests().size(), 1u);
  EXPECT_EQ(plain.requests()[0].Line(), "HEAD /");

  // Not a certificate problem: the error comes back as it is.
  std::string closed = "http://127.0.0.1:1/";
  auto refused = IsServerCertSignedByUnknownAuthority(closed, 5, no_proxy);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().message, StartsWith("Head \"http://127.0.0.1:1/\": "));

  // The space makes the host name invalid, so the failure is reported as a parse error and not as
  // a failed request.
  auto bad = IsServerCertSignedByUnknownAuthority("https://op .test/", 5, no_proxy);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "parse \"https://op .test/\": Bad hostname");
}

}  // namespace
}  // namespace vn::auth
