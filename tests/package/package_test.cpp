// The packages scripts/package.sh writes into a dist folder (given as the first argument, or
// VN_DIST_DIR): the krew manifest agrees with the archive it names, the archive holds what krew
// can unpack and the programs in it run, and the Debian package installs both programs and the
// manual page and declares the libraries the binary opens at run time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/shell_output.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

fs::path dist_dir;

using Output = vn::testing::ShellOutput;
using vn::testing::Capture;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string Sha256Of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (dist_dir.empty()) GTEST_SKIP() << "no dist folder given (run scripts/package.sh first)";
    manifest_ = YAML::LoadFile((dist_dir / "vn.yaml").string());
    unpacked_ = fs::temp_directory_path() / ("vn-package-" + std::to_string(::getpid()));
    fs::create_directories(unpacked_);
  }
  void TearDown() override {
    if (!unpacked_.empty()) fs::remove_all(unpacked_);
  }

  YAML::Node Platform() const { return manifest_["spec"]["platforms"][0]; }
  fs::path Archive() const {
    std::string uri = Platform()["uri"].as<std::string>();
    return dist_dir / uri.substr(uri.rfind('/') + 1);
  }

  YAML::Node manifest_;
  fs::path unpacked_;
};

TEST_F(PackageTest, TheManifestDescribesThePluginForLinuxAmd64) {
  EXPECT_EQ(manifest_["apiVersion"].as<std::string>(),
            "krew.googlecontainertools.github.com/v1alpha2");
  EXPECT_EQ(manifest_["kind"].as<std::string>(), "Plugin");
  EXPECT_EQ(manifest_["metadata"]["name"].as<std::string>(), "vn");
  const YAML::Node spec = manifest_["spec"];
  EXPECT_EQ(spec["version"].as<std::string>(), "v" VN_PROJECT_VERSION);
  EXPECT_FALSE(spec["shortDescription"].as<std::string>().empty());
  EXPECT_FALSE(spec["description"].as<std::string>().empty());
  ASSERT_EQ(spec["platforms"].size(), 1u);
  EXPECT_EQ(Platform()["selector"]["matchLabels"]["os"].as<std::string>(), "linux");
  EXPECT_EQ(Platform()["selector"]["matchLabels"]["arch"].as<std::string>(), "amd64");
  EXPECT_EQ(Archive().filename(), "kubectl-vn-" VN_PROJECT_VERSION "-linux-amd64.tar.gz");
}

TEST_F(PackageTest, TheArchiveMatchesTheManifestAndItsProgramsRun) {
  ASSERT_TRUE(fs::is_regular_file(Archive())) << Archive();
  EXPECT_EQ(Platform()["sha256"].as<std::string>(), Sha256Of(Archive()));

  // krew unpacks regular files and folders only: a link in the archive fails the install.
  Output listing = Capture("tar -tvzf " + Quoted(Archive()));
  ASSERT_EQ(listing.status, 0);
  std::istringstream lines(listing.text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.starts_with('-') || line.starts_with('d')) << line;
  }
  ASSERT_EQ(Capture("tar -xzf " + Quoted(Archive()) + " -C " + Quoted(unpacked_)).status, 0);

  // Each file the manifest copies is in the archive; `bin` is one of them and executable.
  std::vector<std::string> copied;
  for (const YAML::Node& file : Platform()["files"]) {
    std::string from = file["from"].as<std::string>();
    EXPECT_TRUE(fs::is_regular_file(unpacked_ / from)) << from;
    EXPECT_EQ(file["to"].as<std::string>(), ".");
    copied.push_back(from);
  }
  EXPECT_THAT(copied, ::testing::UnorderedElementsAre("kubectl-vn", "kubectl_complete-vn",
                                                       "kubectl-vn.1", "LICENSE"));
  const std::string bin = Platform()["bin"].as<std::string>();
  EXPECT_EQ(bin, "kubectl-vn");
  EXPECT_THAT(copied, ::testing::Contains(bin));
  EXPECT_EQ(::access((unpacked_ / bin).c_str(), X_OK), 0);
  EXPECT_THAT(Capture("cat " + Quoted(unpacked_ / "LICENSE")).text,
              HasSubstr("Apache License\n                           Version 2.0"));
  Output manual = Capture("groff -man -Tutf8 -P-cbou " + Quoted(unpacked_ / "kubectl-vn.1"));
  EXPECT_EQ(manual.status, 0);
  EXPECT_THAT(manual.text, HasSubstr("kubectl-vn - administer a Varnis"));

  // Both programs run from where krew puts them: the version text, and kubectl's completion.
  Output version = Capture(Quoted(unpacked_ / bin) + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.text, HasSubstr("version " VN_PROJECT_VERSION " ("));
  Output completion = Capture("HOME=" + Quoted(unpacked_) + " " +
                              Quoted(unpacked_ / "kubectl_complete-vn") + " topic-cr");
  EXPECT_EQ(completion.status, 0);
  EXPECT_EQ(completion.text, "topic-create\n:4\n");
}

TEST_F(PackageTest, TheDebianPackageInstallsBothProgramsAndDeclaresWhatTheBinaryOpens) {
  const fs::path deb = dist_dir / "kubectl-vn_" VN_PROJECT_VERSION "_amd64.deb";
  ASSERT_TRUE(fs::is_regular_file(deb)) << deb;
  Output contents = Capture("dpkg-deb -c " + Quoted(deb));
  ASSERT_EQ(contents.status, 0);
  EXPECT_THAT(contents.text, ::testing::ContainsRegex("-rwxr-xr-x [^\n]* ./usr/bin/kubectl-vn\n"));
  EXPECT_THAT(contents.text, HasSubstr("./usr/bin/kubectl_complete-vn -> kubectl-vn"));
  EXPECT_THAT(contents.text, HasSubstr("./usr/share/doc/kubectl-vn/copyright"));
  // Where man looks, compressed as Debian's policy asks (gzip -9n: no name, no time stamp).
  EXPECT_THAT(contents.text,
              ::testing::ContainsRegex("-rw-r--r-- [^\n]* ./usr/share/man/man1/kubectl-vn.1.gz\n"));
  Output manual = Capture("dpkg-deb --fsys-tarfile " + Quoted(deb) +
                          " | tar -xOf - ./usr/share/man/man1/kubectl-vn.1.gz | gzip -dc");
  EXPECT_EQ(manual.status, 0);
  EXPECT_THAT(manual.text, ::testing::StartsWith(".\\\" The manual page of kubectl-vn."));

  Output depends = Capture("dpkg-deb -f " + Quoted(deb) + " Depends");
  EXPECT_THAT(depends.text, HasSubstr("libc6 (>="));
  EXPECT_THAT(depends.text, HasSubstr("libcurl4 (>= 7.85.0)"));
  EXPECT_THAT(depends.text, HasSubstr("libzip4"));
  EXPECT_THAT(depends.text, HasSubstr("libssl3"));
  EXPECT_EQ(Capture("dpkg-deb -f " + Quoted(deb) + " Package Version Architecture").text,
            "Package: kubectl-vn\nVersion: " VN_PROJECT_VERSION "\nArchitecture: amd64\n");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) {
    dist_dir = fs::absolute(argv[1]);
  } else if (const char* dir = std::getenv("VN_DIST_DIR"); dir != nullptr && *dir != '\0') {
    dist_dir = fs::absolute(dir);
  }
  return RUN_ALL_TESTS();
}
