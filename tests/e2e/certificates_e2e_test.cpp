// End-to-end runs of `certificates`: the real binary against a fake admin API, the written files
// checked byte for byte and, for DER, decoded with OpenSSL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <filesystem>

#include "e2e/admin_fixture.h"
#include "fakes/test_pki.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// Binary bytes with a NUL and a line break, as a truststore holds.
const std::string kTruststore("\x30\x82\x01\x00\n\0\xff p12", 11);
constexpr char kPasswordHeader[] = "czBjvpH7BONcf1M=";  // Base64 of "s3cret pass"

// The flag chooses the kind of instance, and with it the default download: true leads to
// /admin/certificates and vn-cert.p12, false to /files/ca-certificates and vn-cert.jks.
struct CertFixture {
  FakeHttpServer server;
  PluginHome home;
  explicit CertFixture(bool operator_based = true) {
    home.WriteScramConfig(server.url(), operator_based ? "  \"operator-based\": true,\n" : "");
  }
  std::string Path(const std::string& relative) const { return home.dir() + "/" + relative; }
  // What the fake received: "GET path Accept".
  std::vector<std::string> Requests() const {
    // The Accept header is part of each line because the path alone does not tell the downloads
    // apart: on an operator-based instance the truststore and the PEM text come from the same
    // path.
    std::vector<std::string> lines;
    for (const RecordedRequest& r : server.requests())
      lines.push_back(r.Line() + " " + r.Header("Accept"));
    return lines;
  }
  std::vector<std::string> Files() const { return UserFiles(home); }
};

// An empty password_header leaves the header out altogether, which is a different case from a
// header whose value cannot be decoded.
FakeResponse Binary(const std::string& body, std::string password_header = kPasswordHeader) {
  FakeResponse response{200, body, "application/octet-stream"};
  if (!password_header.empty()) response.headers = {{"Truststore-Password", password_header}};
  return response;
}

std::string Written(const std::string& path) {
  return "Certificate successfully written to " + path + ".\nOK\n";
}

// The DER encoding of the first certificate of a PEM text, as OpenSSL reads it.
std::string FirstDer(const std::string& pem) {
  // The BIO reads the string's memory in place, so pem has to outlive it.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  // Reading stops after one certificate. For a server certificate followed by its CA, the result
  // is the server certificate.
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  // A null pointer makes i2d_X509 allocate the buffer itself. The caller then owns it and must
  // release it with OPENSSL_free, after the bytes have been copied into the string.
  unsigned char* der = nullptr;
  int size = i2d_X509(cert, &der);
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(size));
  OPENSSL_free(der);
  X509_free(cert);
  return bytes;
}

TEST(CertificatesE2eTest, TruststoreByDefault) {
  struct Case {
    bool operator_based;
    std::string password_header;
    std::string path, file, out_prefix;
  };
  // The password line is printed before the success line, and only when the header decodes. A
  // header that is malformed or absent drops that line but neither stops the download nor prints
  // an error.
  const Case cases[] = {
      {true, kPasswordHeader, "/admin/certificates", "vn-cert.p12",
       "Trustore password is s3cret pass\n"},
      {false, kPasswordHeader, "/files/ca-certificates", "vn-cert.jks",
       "Trustore password is s3cret pass\n"},
      {true, "not base64!", "/admin/certificates", "vn-cert.p12", ""},  // ignored
      {true, "", "/admin/certificates", "vn-cert.p12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.password_header);
    CertFixture f(c.operator_based);
    f.server.On("GET", c.path, Binary(kTruststore, c.password_header));
    RunResult run = f.home.Run({"certificates"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out_prefix + Written(f.Path(c.file)));
    EXPECT_THAT(f.Requests(), ElementsAre("GET " + c.path + " application/octet-stream"));
    // The comparison covers the NUL and line break in the data, so a text-mode or C-string copy
    // would show up.
    EXPECT_EQ(f.home.ReadFile(c.file), kTruststore);
    EXPECT_THAT(f.Files(), ElementsAre(c.file));
  }
}

TEST(CertificatesE2eTest, PemAsReceivedAndDerOfTheFirstCertificate) {
  CertFixture f;
  fs::create_directories(f.Path("pki"));
  TestPki pki = MakeTestPki(f.Path("pki"));
  // The order matters: the PEM file must keep both certificates, while the DER file holds the
  // first one, the server's.
  std::string chain = pki.server.cert_pem + pki.ca_pem;
  f.server.On("GET", "/admin/certificates", FakeResponse{200, chain, "text/plain"});

  RunResult pem = f.home.Run({"certificates", "--format", "PEM"});
  EXPECT_EQ(pem.err, "");
  EXPECT_EQ(pem.out, Written(f.Path("vn-cert.pem")));
  EXPECT_EQ(f.home.ReadFile("vn-cert.pem"), chain);

  // The directory certs does not exist yet, so the command has to create it. Lower-case "der" and
  // upper-case "PEM" are both accepted.
  RunResult der = f.home.Run({"certificates", "--format", "der", "--file", "certs/ca.der"});
  EXPECT_EQ(der.err, "");
  EXPECT_EQ(der.out, Written(f.Path("certs/ca.der")));
  std::string written = f.home.ReadFile("certs/ca.der");
  EXPECT_EQ(written, FirstDer(pki.server.cert_pem));
  // d2i_X509 moves p past the bytes it has read. Finding p at the end of the data afterwards shows
  // that the file holds one certificate and nothing after it.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(written.data());
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(written.size()));
  ASSERT_NE(cert, nullptr);
  EXPECT_EQ(p, reinterpret_cast<const unsigned char*>(written.data()) + written.size());
  X509_free(cert);
  struct stat st {};
  ASSERT_EQ(::stat(f.Path("certs").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  // Both formats ask for text/plain, so the change to DER happens in the plug-in and not on the
  // server.
  EXPECT_THAT(f.Requests(), ElementsAre("GET /admin/certificates text/plain",
                                        "GET /admin/certificates text/plain"));
}

TEST(CertificatesE2eTest, FormatsRefusedBeforeAnyRequest) {
  struct Case {
    bool operator_based;
    std::string format;
    std::string failure;
  };
  // Format names are matched without regard to case. The kind of instance decides which truststore
  // format is refused, and also which one the message for an unknown format offers: p12 when
  // operator-based, otherwise jks.
  const Case cases[] = {
      {true, "jks", "This argument is not supported in Varnis v10.0 and later."},
      {true, "JKS", "This argument is not supported in Varnis v10.0 and later."},
      {false, "p12", "This argument is supported in Varnis v10.0 and later."},
      {true, "crt", "Format must be one of 'pem', 'der' or 'p12'."},
      {false, "crt", "Format must be one of 'pem', 'der' or 'jks'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    CertFixture f(c.operator_based);
    RunResult run = f.home.Run({"certificates", "--format", c.format});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Failure(c.failure));
    EXPECT_TRUE(f.server.requests().empty());
    EXPECT_TRUE(f.Files().empty());
  }
}

// Follows the overwrite question through refusal, end of input, an invalid answer and --force.
TEST(CertificatesE2eTest, AnExistingFileIsReplacedOnlyWhenAllowed) {
  const std::string question_end =
      " already exists in the system. Do you wish to overwrite the "
      "file? [y/n]> ";
  struct Case {
    std::vector<std::string> more;
    std::string input;
    std::string out;  // after the question, if asked
    bool replaced;
  };
  // For "yes" and then "Y", the output is the question, the echoed "yes", the complaint, the
  // question again and the echoed "Y", after which the download goes ahead.
  const Case cases[] = {
      {{}, "n\n", "n\n", false},
      {{}, "N\n", "N\n", false},
      {{}, "", "\nPlease enter value.\n", false},  // no answer at all
      {{}, "yes\nY\n", "yes\nInvalid response. Response may only be 'y' or 'n'\n", true},
      {{"--force"}, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    CertFixture f;
    f.server.On("GET", "/admin/certificates", Binary(kTruststore));
    f.home.WriteFile("vn-cert.p12", "old");
    std::vector<std::string> args = {"certificates"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    RunResult run = f.home.Run(args, c.input);
    std::string question = "The file " + f.Path("vn-cert.p12") + question_end;
    if (c.replaced) {
      // With --force nothing is asked, so the output starts at the password line.
      std::string asked = c.more.empty() ? question + c.out + question + "Y\n" : "";
      EXPECT_EQ(run.out,
                asked + "Trustore password is s3cret pass\n" + Written(f.Path("vn-cert.p12")));
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(f.home.ReadFile("vn-cert.p12"), kTruststore);
      EXPECT_EQ(f.server.requests().size(), 1u);
    } else {
      // Empty input makes the command complain and ask once more. When that also brings no answer,
      // the run ends as a refusal.
      std::string asked = question + c.out + (c.input.empty() ? question : "");
      EXPECT_EQ(run.out, asked);
      EXPECT_EQ(run.err, Failure("File " + f.Path("vn-cert.p12") +
                                 " will not be downloaded from the server."));
      EXPECT_EQ(f.home.ReadFile("vn-cert.p12"), "old");
      // The question comes before the download, so a refusal costs no request.
      EXPECT_TRUE(f.server.requests().empty());
    }
    EXPECT_THAT(f.Files(), ElementsAre("vn-cert.p12"));
  }
}

TEST(CertificatesE2eTest, PathsThatCannotBeWritten) {
  CertFixture f;
  fs::create_directories(f.Path("certs/old"));
  f.home.WriteFile("plain", "x");
  struct Case {
    std::string file;
    std::string failure;
  };
  // A directory is reported by the path as typed, even with a trailing slash, whereas the lookup
  // error names the full path. In the last row plain is a regular file, so nothing can lie beneath
  // it and lstat fails.
  const Case cases[] = {
      {"certs/old", "An existing directory has been passed as a file name: certs/old"},
      {"./certs/old/", "An existing directory has been passed as a file name: ./certs/old/"},
      {"plain/ca.pem", "Error checking for existing file " + f.Path("plain/ca.pem") + ":\nlstat " +
                           f.Path("plain/ca.pem") + ": Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // --force permits replacing a file, but it does not help with a directory or a path that
    // cannot be looked up.
    RunResult run = f.home.Run({"certificates", "--file", c.file, "--force"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Failure(c.failure));
  }
  // One fixture serves all the cases, so this single check after the loop covers every run.
  EXPECT_TRUE(f.server.requests().empty());
}

TEST(CertificatesE2eTest, FailedDownloadsAndConversionsKeepTheOldFile) {
  struct Case {
    std::vector<std::string> args;
    FakeResponse response;
    std::string failure;
  };
  // Has the form of PEM but a label other than a certificate's, so it passes the first conversion
  // check and fails the second.
  const std::string key_pem =
      "-----BEGIN PRIVATE "
      "KEY-----\nMC4CAQAwBQYDK2VwBCIEIEb9Y3ZqOZ4yH6t1KQ0rJ8cJVbQ3n2Qk1R9e0bWm2xkY\n"
      "-----END PRIVATE KEY-----\n";
  // A 404 gets a message of its own and the server's text is dropped, while for a 500 the server's
  // message is passed on after the status code.
  const Case cases[] = {
      {{"certificates", "--format", "der", "--file", "ca.der"},
       {200, "this is not a certificate", "text/plain"},
       "Error processing data returned from server: Returned data is not PEM"},
      {{"certificates", "--format", "der", "--file", "ca.der"},
       {200, key_pem, "text/plain"},
       "Error processing data returned from server: Returned data is not a certificate"},
      {{"certificates", "--file", "ca.der"},
       {404, R"({"message":"Not found"})"},
       "The certificates command is not supported in this version of Varnis."},
      {{"certificates", "--file", "ca.der"},
       {500, R"({"message":"no CA yet"})"},
       "Varnis API request failed:\nError response from server. Status code: 500. no CA yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    CertFixture f;
    f.server.On("GET", "/admin/certificates", c.response);
    f.home.WriteFile("ca.der", "old");
    std::vector<std::string> args = c.args;
    // Without --force the run would stop at the overwrite question. With it, the old content
    // survives only if the download and conversion succeed before the file is touched.
    args.push_back("--force");
    RunResult run = f.home.Run(args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Failure(c.failure));
    EXPECT_EQ(f.home.ReadFile("ca.der"), "old");
    // A temporary file left behind by the failed run would appear in this list.
    EXPECT_THAT(f.Files(), ElementsAre("ca.der"));
  }
}

}  // namespace
}  // namespace vn::testing
