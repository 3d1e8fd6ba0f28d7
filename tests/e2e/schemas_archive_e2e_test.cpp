// End-to-end runs of schemas-export and schemas-import against a fake registry: the files
// written and the bodies received byte for byte, the requests checked, and the peak memory of a
// large archive in both directions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "fakes/fake_http_server.h"
#include "vn-sim/zip_archive.h"

namespace vn::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The paths start with /registry because the schema-reg-url in the fixture's configuration ends
// with it.
constexpr char kListing[] = "/registry/groups/default/artifacts";
constexpr char kSystemInfo[] = "/registry/system/info";
constexpr char kLegacyExport[] = "/registry/admin/export";
constexpr char kV3Export[] = "/registry/apis/registry/v3/admin/export";
constexpr char kLegacyImport[] = "/registry/admin/import";
constexpr char kV3Import[] = "/registry/apis/registry/v3/admin/import";

// An archive as the registry sends it: binary bytes, a NUL and a line break among them.
const std::string kArchive("PK\x03\x04\0\x01 zip\r\nbytes\xff", 17);

// One listing page: `count` artifacts with ids numbered from `from`, and `total` as the size of
// the whole registry, which can exceed the page. Artifacts(500, 1, 501) lists schema-500 alone and
// states 501; a `count` of 0 gives an empty list.
std::string Artifacts(int from, int count, int total) {
  std::string json = R"({"artifacts":[)";
  for (int i = from; i < from + count; ++i) {
    if (i > from) json += ",";
    json += R"({"id":"schema-)" + std::to_string(i) +
            R"(","name":"1.0.0","createdOn":"2023-05-01T08:00:00+0000","type":"AVRO",)"
            R"("state":"ENABLED","modifiedOn":"2023-05-01T08:00:00+0000"})";
  }
  return json + R"(],"count":)" + std::to_string(total) + "}";
}

// The version goes into the JSON unescaped, so it must hold no quote or backslash.
FakeResponse SystemInfo(const std::string& version) {
  return FakeResponse{200, R"({"name":"registry","description":"","version":")" + version +
                               R"(","builtOn":"2024-01-01T00:00:00Z"})"};
}

FakeResponse Zip(std::string body) { return FakeResponse{200, std::move(body), "application/zip"}; }

// A fake registry under /registry holding two schemas, of version 3.0.5, and a home for it.
struct RegistryFixture {
  FakeHttpServer server;
  PluginHome home;
  // The configuration sends both endpoints to the one fake server. The routes set here let an
  // export and an import succeed over the v3 paths, so a test registers only what differs. The
  // legacy paths have no route: a test that expects them adds its own.
  RegistryFixture() {
    home.WriteFile("plugins/varnis/config.json",
                   R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                   R"("endpoints":{"api-url":")" +
                       server.url() + R"(","schema-reg-url":")" + server.url() + R"(/registry"}})");
    server.On("GET", kListing, FakeResponse{200, Artifacts(0, 2, 2)});
    server.On("GET", kSystemInfo, SystemInfo("3.0.5"));
    server.On("GET", kV3Export, Zip(kArchive));
    server.On("POST", kV3Import, FakeResponse{204, "", ""});
  }
  std::string Path(const std::string& relative) const { return home.dir() + "/" + relative; }
  // The tests compare these lines with ElementsAre, so both the order of the requests and the
  // absence of further ones are checked.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const RecordedRequest& r : server.requests()) lines.push_back(r.Line());
    return lines;
  }
  std::vector<std::string> Files() const { return UserFiles(home); }
  // A zip archive holding entries of these names, written in the home.
  std::string WriteZip(const std::string& name, const std::vector<std::string>& entries) const {
    // Every entry has the same content, as the tests using this turn on the entry names alone.
    std::vector<sim::ZipEntry> zip_entries;
    for (const std::string& entry : entries) zip_entries.emplace_back(entry, "{}");
    auto archive = sim::MakeZip(zip_entries);
    EXPECT_TRUE(archive) << archive.error().message;
    home.WriteFile(name, *archive);
    return Path(name);
  }
};

// The complete standard output of an export that asked no question and logged nothing; tests with
// either put their text before it or search for this part.
std::string Exported(int count, const std::string& path) {
  return "Schemas to export: " + std::to_string(count) +
         "\nExported schemas successfully written to " + path + "\nOK\n";
}

// What standard error holds when the registry answers with an error status; `message` is the text
// of the "message" field in the answer's JSON body.
std::string ApiFailure(int code, const std::string& message) {
  return "FAILED\nVarnis API request failed:\nError response from server. Status code: " +
         std::to_string(code) + ". " + message + "\n\n";
}

// --- schemas-export ----------------------------------------------------------------------

TEST(SchemasExportE2eTest, WithoutFlagsWritesSchemasZipInTheWorkingDirectory) {
  RegistryFixture f;
  RunResult run = f.home.Run({"schemas-export"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Exported(2, f.Path("schemas.zip")));
  EXPECT_EQ(f.home.ReadFile("schemas.zip"), kArchive);
  EXPECT_EQ(fs::status(f.Path("schemas.zip")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);  // 0666 less the mask 022
  // The listing gives the count, the system information decides the path, and only then is the
  // archive fetched. The checks below use index 2 because the export is the third request.
  EXPECT_THAT(f.Lines(), ElementsAre("GET /registry/groups/default/artifacts?limit=500",
                                     "GET /registry/system/info",
                                     "GET /registry/apis/registry/v3/admin/export"));
  EXPECT_EQ(f.server.requests()[2].Header("Accept"), "application/zip");
  // The "authentication" value of the configuration is sent as it stands behind "Basic ".
  EXPECT_EQ(f.server.requests()[2].Header("Authorization"), "Basic dXNlcjpwYXNz");
}

// Each case meets a home in which schemas.zip and out are directories and plain is a regular file.
// The first case needs no flag, since the default name already collides with a directory. In the
// last one plain stands where a directory is needed, so the lookup fails with "Not a directory"
// rather than with a missing file, which would be fine for an export.
TEST(SchemasExportE2eTest, PathsRefusedBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string failure;
  };
  RegistryFixture probe;
  const Case cases[] = {
      {{"schemas-export"},
       "Unable to create exported schemas file because a directory with the same name already "
       "exists: <home>/schemas.zip"},
      {{"schemas-export", "--file", "out"},
       "An existing directory has been passed as a file name: out"},
      {{"schemas-export", "-f", "./out/"},
       "An existing directory has been passed as a file name: ./out/"},
      {{"schemas-export", "--file", "plain/s.zip"},
       "Error checking for existing file <home>/plain/s.zip:\nlstat <home>/plain/s.zip: Not a "
       "directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // A fresh fixture for each case, so the empty request list below speaks for this run alone.
    RegistryFixture f;
    fs::create_directories(f.Path("schemas.zip"));
    fs::create_directories(f.Path("out"));
    f.home.WriteFile("plain", "x");
    RunResult run = f.home.Run(c.args);
    std::string failure = c.failure;
    // The home's path is known only once the fixture exists, so the table holds a placeholder of 6
    // characters that is replaced here wherever it occurs.
    for (size_t at; (at = failure.find("<home>")) != std::string::npos;)
      failure.replace(at, 6, f.home.dir());
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Failure(failure));
    EXPECT_TRUE(f.server.requests().empty());
  }
}

// Two levels are missing here, backups and 2024 inside it, so creating just the last directory
// would not be enough.
TEST(SchemasExportE2eTest, MissingDirectoriesAreCreated) {
  RegistryFixture f;
  RunResult run = f.home.Run({"schemas-export", "--file", "backups/2024/registry.zip"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Exported(2, f.Path("backups/2024/registry.zip")));
  EXPECT_EQ(f.home.ReadFile("backups/2024/registry.zip"), kArchive);
  // 0744 less the mask 022.
  EXPECT_EQ(fs::status(f.Path("backups/2024")).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Without --force an existing file brings up a question. Only "y" leads to the export; "N"
// refuses, and so does input that ends before an answer. Any other answer, such as "yes", is
// rejected and the question is put again, which is why the fourth case shows it twice before the
// file is replaced.
TEST(SchemasExportE2eTest, AnExistingFileIsReplacedOnlyWhenAllowed) {
  const std::string question_end = " already exists. Do you wish to overwrite the file? [y/n]> ";
  struct Case {
    std::vector<std::string> more;
    std::string input;
    std::string answers;  // shown after the first question
    bool replaced;
  };
  const Case cases[] = {
      {{}, "y\n", "y\n", true},
      {{}, "N\n", "N\n", false},
      {{}, "", "\nPlease enter value.\n<question>", false},  // the input ended
      {{},
       "yes\ny\n",
       "yes\nInvalid response. Response may only be 'y' or 'n'\n<question>y\n",
       true},
      {{"--force"}, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    RegistryFixture f;
    f.home.WriteFile("s.zip", "old");
    std::vector<std::string> args = {"schemas-export", "--file", "s.zip"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    RunResult run = f.home.Run(args, c.input);
    std::string question = "The file " + f.Path("s.zip") + question_end;
    // With --force no question may appear, so the expected text before the result is empty.
    // Otherwise it is the first question, then the case's answers with each placeholder of 10
    // characters turned into the full question.
    std::string asked = c.more.empty() ? question + c.answers : "";
    for (size_t at; (at = asked.find("<question>")) != std::string::npos;)
      asked.replace(at, 10, question);
    if (c.replaced) {
      EXPECT_EQ(run.out, asked + Exported(2, f.Path("s.zip")));
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(f.home.ReadFile("s.zip"), kArchive);
    } else {
      // A refusal leaves the dialogue on standard output and the reason on standard error. The old
      // content must survive, and since the question comes before the listing, the registry must
      // not have been asked anything.
      EXPECT_EQ(run.out, asked);
      EXPECT_EQ(run.err, Failure("Exported schemas will not be stored in file " + f.Path("s.zip")));
      EXPECT_EQ(f.home.ReadFile("s.zip"), "old");
      EXPECT_TRUE(f.server.requests().empty());
    }
    // Holds for both outcomes: neither a replaced nor a kept file may leave a second file beside
    // it.
    EXPECT_THAT(f.Files(), ElementsAre("s.zip"));
  }
}

TEST(SchemasExportE2eTest, AnEmptyRegistryCreatesNoFile) {
  RegistryFixture f;
  // Takes the place of the fixture's listing of two schemas.
  f.server.On("GET", kListing, FakeResponse{200, R"({"artifacts":[],"count":0})"});
  RunResult run = f.home.Run({"schemas-export", "--file", "new/s.zip"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "No schemas to export\nOK\n");
  EXPECT_TRUE(f.Files().empty());
  EXPECT_TRUE(fs::is_directory(f.Path("new")));  // made before the listing
  // With a count of 0 the run ends after the listing: neither the system information nor the
  // export is requested.
  EXPECT_THAT(f.Lines(), ElementsAre("GET /registry/groups/default/artifacts?limit=500"));
}

// The major version decides between the v3 and the legacy path. "v10.1" covers two traps at once:
// the leading "v" must not matter, and 10 must count as more than 3, although as text "10" sorts
// before "3". When the system information cannot be fetched, the export still goes on, over the
// legacy path, and the log gives the reason.
TEST(SchemasExportE2eTest, TheSystemInformationChoosesThePath) {
  struct Case {
    FakeResponse info;
    std::string path;
    std::string log;
  };
  const Case cases[] = {
      {SystemInfo("3.0.5"), kV3Export, "Using v3 export endpoint for Apicurio version 3.0.5"},
      {SystemInfo("v10.1"), kV3Export, "Using v3 export endpoint for Apicurio version v10.1"},
      {SystemInfo("2.5.11.Final"), kLegacyExport,
       "Using legacy export endpoint for Apicurio version 2.5.11.Final"},
      {FakeResponse{404, R"({"message":"no"})"}, kLegacyExport,
       "Failed to fetch system info: failed to fetch system info: 404 Not Found. Using legacy "
       "export endpoint."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.log);
    RegistryFixture f;
    f.server.On("GET", kSystemInfo, c.info);
    // Now both export paths would answer with the same archive, so the file alone could not tell
    // them apart; the logged address and the path of the last request do.
    f.server.On("GET", kLegacyExport, Zip(kArchive));
    RunResult run = f.home.Run({"schemas-export", "--trace", "info"});
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, HasSubstr(c.log + "\n"));
    EXPECT_THAT(run.out, HasSubstr("Schemas export API endpoint : " + f.server.url() + c.path));
    // The logged curl command shows a placeholder where the credentials would stand.
    EXPECT_THAT(run.out, HasSubstr("curl -k -H \"Accept:application/zip\" -H "
                                   "\"Authorization:Bearer <api key>\" " +
                                   f.server.url() + c.path + "\n"));
    EXPECT_THAT(run.out, HasSubstr(Exported(2, f.Path("schemas.zip"))));
    EXPECT_EQ(f.server.requests().back().path, c.path);
    EXPECT_EQ(f.home.ReadFile("schemas.zip"), kArchive);
  }
}

TEST(SchemasExportE2eTest, TheCountComesFromEveryListingPage) {
  RegistryFixture f;
  // The first page holds schema-0 to schema-499, the full 500 that one request asks for; the
  // second, recognised by its offset, holds schema-500 alone. Together they make the 501 that the
  // output must state.
  f.server.On("GET", kListing, [](const RecordedRequest& request) {
    bool second = request.query.find("offset=500") != std::string::npos;
    return FakeResponse{200, second ? Artifacts(500, 1, 501) : Artifacts(0, 500, 501)};
  });
  RunResult run = f.home.Run({"schemas-export"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Exported(501, f.Path("schemas.zip")));
}

// Every failure comes after --force has allowed the overwrite, so the old file survives only if
// the new archive does not touch it before it is complete. A 404 from the listing or the export
// adds the message that the command is not supported; a 500 does not.
TEST(SchemasExportE2eTest, FailuresKeepTheOldFile) {
  const std::string not_supported =
      "FAILED\nThe schemas-export command is not supported in this version of Varnis.\n\n";
  // An answer that breaks off: it states 100000 bytes, but from offset 50000 on the source has
  // nothing more to give, so the client sees some data and then a failed transfer.
  FakeResponse cut = Zip("");
  cut.stream = FakeResponse::Stream{
      100000, [](size_t offset) { return offset < 50000 ? std::string(10000, 'z') : ""; }};
  struct Case {
    std::string name;
    std::string listing_path;
    FakeResponse answer;
    std::string err;  // before the request's own error text
  };
  const Case cases[] = {
      {"listing 404", kListing, FakeResponse{404, R"({"message":"Not here"})"},
       ApiFailure(404, "Not here") + not_supported},
      {"export 404", kV3Export, FakeResponse{404, R"({"message":"No export"})"},
       ApiFailure(404, "No export") + not_supported},
      {"export 500", kV3Export, FakeResponse{500, R"({"message":"Broken"})"},
       ApiFailure(500, "Broken")},
      {"export cut off", kV3Export, cut, "FAILED\nVarnis API request failed:\nGet \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegistryFixture f;
    // Replaces the fixture's good answer for one path only; the requests before it still succeed.
    f.server.On("GET", c.listing_path, c.answer);
    f.home.WriteFile("s.zip", "old archive");
    RunResult run = f.home.Run({"schemas-export", "--file", "s.zip", "--force"});
    // For the broken transfer only the start of the message is fixed, as the rest holds the
    // server's address and the error text of the request. The other cases are compared in full
    // below.
    EXPECT_THAT(run.err, ::testing::StartsWith(c.err));
    if (c.name == "export cut off") {
      EXPECT_THAT(run.err, HasSubstr(std::string(kV3Export) + "\": "));
    } else {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(f.home.ReadFile("s.zip"), "old archive");
    EXPECT_THAT(f.Files(), ElementsAre("s.zip"));  // no temporary file left
  }
}

// --- schemas-import ----------------------------------------------------------------------

TEST(SchemasImportE2eTest, CountsFirstVersionsAndSendsTheArchiveByteForByte) {
  RegistryFixture f;
  std::string path = f.WriteZip(
      "export.zip",
      {"default/orders/1.ArtifactVersion.json", "default/orders/1.Content.json",
       "default/orders/2.ArtifactVersion.json", "default/users/1.ArtifactVersion.json",
       "other/pay ments/1.ArtifactVersion.json", "1.ArtifactVersion.json", "default/readme.txt"});
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"schemas-import", "export.zip"}, {"schemas-import", "--file", path}}) {
    SCOPED_TRACE(args.back());
    // Both runs share one server, so the requests of the first must go before the second is
    // checked.
    f.server.ClearRequests();
    RunResult run = f.home.Run(args);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Schemas to import: 3\nOK\n");
    EXPECT_THAT(f.Lines(), ElementsAre("GET /registry/system/info",
                                       "POST /registry/apis/registry/v3/admin/import"));
    const RecordedRequest sent = f.server.requests().back();
    EXPECT_EQ(sent.Header("Content-Type"), "application/zip");
    // The body is announced with its exact size, taken here from the file on disk.
    EXPECT_EQ(sent.Header("Content-Length"), std::to_string(fs::file_size(path)));
    EXPECT_EQ(sent.Header("Authorization"), "Basic dXNlcjpwYXNz");
    // Compared as a plain condition, so a mismatch does not print two binary archives into the
    // log.
    EXPECT_TRUE(sent.body == f.home.ReadFile("export.zip"));
  }
}

// The import picks its path from the same system information as the export. The fixture has no
// route for the legacy import, so the test adds one.
TEST(SchemasImportE2eTest, LegacyPathLogsItsChoice) {
  RegistryFixture f;
  f.server.On("GET", kSystemInfo, SystemInfo("2.6.1.Final"));
  f.server.On("POST", kLegacyImport, FakeResponse{204, "", ""});
  f.WriteZip("export.zip", {"default/orders/1.ArtifactVersion.json"});
  RunResult run = f.home.Run({"schemas-import", "export.zip", "--trace", "info"});
  EXPECT_EQ(run.err, "");
  EXPECT_THAT(run.out,
              HasSubstr("Using legacy import endpoint for Apicurio version 2.6.1.Final\n"));
  EXPECT_THAT(run.out,
              HasSubstr("Schemas import API endpoint : " + f.server.url() + kLegacyImport + "\n"));
  EXPECT_THAT(run.out, HasSubstr("Schemas to import: 1\n"));
  EXPECT_EQ(f.server.requests().back().Line(), std::string("POST ") + kLegacyImport);
}

// Everything here is settled from the arguments and the local file. Two archives are refused with
// the same message as none at all. A directory and a file that merely begins with "PK" both exist,
// so they fail at opening and not as missing.
TEST(SchemasImportE2eTest, RefusedBeforeAnyRequest) {
  RegistryFixture probe;
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"schemas-import"}, "", Failure("Path to schemas zip file has not been set")},
      {{"schemas-import", "a.zip", "b.zip"},
       "",
       Failure("Path to schemas zip file has not been set")},
      {{"schemas-import", "missing.zip"},
       "",
       Failure("Schemas zip file <home>/missing.zip not found")},
      {{"schemas-import", "not-a.zip"},
       "",
       Failure("Unable to open schemas zip file <home>/not-a.zip")},
      {{"schemas-import", "dir"}, "", Failure("Unable to open schemas zip file <home>/dir")},
      {{"schemas-import", "-f", "none.zip"},
       "No schemas to import in file <home>/none.zip\nOK\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RegistryFixture f;
    f.home.WriteFile("not-a.zip", "PK but not really a zip archive");
    fs::create_directories(f.Path("dir"));
    // This archive opens well but holds no first version: one entry is version 2, the other is
    // only content. The run then counts 0 schemas, says so and ends with OK and no error, still
    // without asking the registry.
    f.WriteZip("none.zip", {"default/orders/2.ArtifactVersion.json", "default/1.Content.json"});
    RunResult run = f.home.Run(c.args);
    auto home = [&](std::string text) {
      for (size_t at; (at = text.find("<home>")) != std::string::npos;)
        text.replace(at, 6, f.home.dir());
      return text;
    };
    EXPECT_EQ(run.out, home(c.out));
    EXPECT_EQ(run.err, home(c.err));
    EXPECT_TRUE(f.server.requests().empty());
  }
}

// The schemas are counted and announced before the upload, so that line stays on standard output,
// without the closing OK. Standard error carries two blocks, the registry's own answer and then
// the message that the command is not supported.
TEST(SchemasImportE2eTest, NotFoundMeansNotSupported) {
  RegistryFixture f;
  f.server.On("POST", kV3Import, FakeResponse{404, R"({"message":"No import here"})"});
  f.WriteZip("export.zip", {"default/orders/1.ArtifactVersion.json"});
  RunResult run = f.home.Run({"schemas-import", "export.zip"});
  EXPECT_EQ(run.out, "Schemas to import: 1\n");
  EXPECT_EQ(run.err, ApiFailure(404, "No import here") +
                         "FAILED\nThe schemas-import command is not supported in this version of "
                         "Varnis.\n\n");
}

TEST(SchemasImportE2eTest, WithoutLibzipTheFailureSaysSo) {
  // libzip hidden by an empty file mounted over it, in a mount namespace of the run's own.
  RegistryFixture f;
  f.WriteZip("export.zip", {"default/orders/1.ArtifactVersion.json"});
  // Collects one mount command per library name that exists here. They are joined with "&&", so
  // the plug-in starts only if each mount worked. With none of the names present there is nothing
  // to hide and the test is skipped.
  std::string hide;
  for (const char* name : {"libzip.so.4", "libzip.so.5", "libzip.so"}) {
    std::string path = std::string("/usr/lib/x86_64-linux-gnu/") + name;
    if (fs::exists(path)) hide += "mount --bind /dev/null " + path + " && ";
  }
  if (hide.empty()) GTEST_SKIP() << "libzip is not where this test hides it";
  RunResult run = f.home.RunProgram(
      {"unshare", "-m", "sh", "-c", hide + "exec kubectl-vn schemas-import export.zip"});
  // Creating the namespace or mounting in it can be denied to the user running the tests. The tool
  // then names itself on standard error, which is taken as a reason to skip and not as a failure
  // of the plug-in.
  if (run.err.find("unshare") != std::string::npos || run.err.find("mount") != std::string::npos) {
    GTEST_SKIP() << "no mount namespace here: " << run.err;
  }
  EXPECT_EQ(run.out, "");
  // Only the start is compared, since the loader's own wording follows the last colon.
  EXPECT_THAT(run.err, ::testing::StartsWith("FAILED\nUnable to open schemas zip file " +
                                             f.Path("export.zip") + ":\ncannot load libzip: "));
  EXPECT_TRUE(f.server.requests().empty());
}

// --- memory ------------------------------------------------------------------------------

// The peak resident set of one run, in KiB, as /usr/bin/time reports it on its last line.
long PeakKib(const RunResult& run) {
  // The trailing line breaks go first, or the last line would be empty. With "warning\n14800\n"
  // the text from the remaining break on is 14800. If there is just one line, rfind finds nothing,
  // and npos + 1 wraps to 0, so the whole text is read.
  std::string err = run.err;
  while (!err.empty() && err.back() == '\n') err.pop_back();
  return std::stol(err.substr(err.rfind('\n') + 1));
}

// Peak memory does not grow with the archive: a 100 MB archive, six times the whole process's
// usual peak, costs no more than a few bytes' one. (The peak itself, some 15 MB, is the process
// with libcurl and the TLS libraries it brings loaded, whatever the command.)
TEST(SchemasArchiveMemoryTest, ArchivesFarLargerThanTheProcessKeepPeakMemoryFlat) {
  if (!fs::exists("/usr/bin/time")) GTEST_SKIP() << "/usr/bin/time is not installed";
  // The archive is 104857600 bytes, while the peak may rise by 2048 KiB, about a fiftieth of it. A
  // command that held the archive in memory would go far past that bound.
  constexpr size_t kSize = 100 << 20;
  constexpr long kGrowthKib = 2 * 1024;
  RegistryFixture f;
  std::string piece(64 << 10, '\0');
  for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(i * 31 % 253);
  FakeResponse big{200, "", "application/zip"};
  // The server makes the body piece by piece from one 64 KiB block. The min cuts the last piece
  // where the size is no multiple of the block; here 1600 blocks fit exactly.
  big.stream = FakeResponse::Stream{
      kSize,
      [&piece](size_t offset) { return piece.substr(0, std::min(piece.size(), kSize - offset)); }};
  std::string plugin = f.home.bin_dir() + "/kubectl-vn";
  // Runs the plug-in directly under time and checks that `out` appears, so that a run which failed
  // early, and so used little memory, is not taken for a good figure.
  auto peak = [&](const std::vector<std::string>& args, const std::string& out) {
    std::vector<std::string> argv = {"/usr/bin/time", "-f", "%M", plugin};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult run = f.home.RunProgram(argv);
    EXPECT_THAT(run.out, HasSubstr(out)) << run.err;
    return PeakKib(run);
  };

  // The small run comes first, while the fixture's archive of a few bytes is still registered;
  // only then does the large one take over the same path.
  long small_export = peak({"schemas-export", "-f", "small.zip"}, "written to");
  f.server.On("GET", kV3Export, big);
  long big_export = peak({"schemas-export", "-f", "big.zip"}, "written to");
  EXPECT_EQ(fs::file_size(f.Path("big.zip")), kSize);
  EXPECT_LT(big_export - small_export, kGrowthKib);

  // The same pattern fills the content of the archive to upload.
  std::string content(kSize, '\0');
  for (size_t i = 0; i < content.size(); i += piece.size()) {
    content.replace(i, std::min(piece.size(), kSize - i), piece, 0,
                    std::min(piece.size(), kSize - i));
  }
  auto archive = sim::MakeZip({{"default/big/1.ArtifactVersion.json", "{}"},
                               {"default/big/1.Content.json", std::move(content)}},
                              false);
  ASSERT_TRUE(archive);
  f.home.WriteFile("upload.zip", *archive);
  // Both archives hold one first version, so the two imports print the same count and differ only
  // in the amount of data sent.
  f.WriteZip("tiny.zip", {"default/big/1.ArtifactVersion.json"});
  long small_import = peak({"schemas-import", "tiny.zip"}, "Schemas to import: 1\nOK\n");
  // Leaves exactly two requests to expect from the large run: the system information and the
  // upload.
  f.server.ClearRequests();
  long big_import = peak({"schemas-import", "upload.zip"}, "Schemas to import: 1\nOK\n");
  EXPECT_LT(big_import - small_import, kGrowthKib);
  // Stops the test here on a mismatch, since the next line reads the last request.
  ASSERT_EQ(f.server.requests().size(), 2u);
  EXPECT_TRUE(f.server.requests().back().body == *archive);

  // And under 15 MB whatever the size, in the shipped form of the build (a sanitizer build adds
  // its own memory).
  if (VN_STATIC_DEPS != 0) {
    EXPECT_LT(big_export, 15 * 1024);
    EXPECT_LT(big_import, 15 * 1024);
  }

  std::cout << "peak RSS (KiB): export " << small_export << " small, " << big_export
            << " 100 MB; import " << small_import << " small, " << big_import << " 100 MB\n";
}

}  // namespace
}  // namespace vn::testing
