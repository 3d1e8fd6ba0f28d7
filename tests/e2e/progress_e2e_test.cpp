// The progress line of long transfers: on a terminal's standard error while a slow server
// sends, rewritten in place and cleared at the end; nothing of it on a pipe, and standard output
// the same byte for byte either way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "e2e/harness.h"
#include "e2e/process_runs.h"
#include "fakes/fake_http_server.h"
#include "vn-sim/zip_archive.h"

namespace vn::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

constexpr size_t kLength = 300 * 1024;

// 300 KiB sent 10 KiB every 80 ms: about two and a half seconds.
FakeResponse Slowly(const std::string& content_type) {
  FakeResponse answer{200, "", content_type};
  answer.stream =
      FakeResponse::Stream{kLength, [](size_t offset) {
                             std::this_thread::sleep_for(std::chrono::milliseconds(80));
                             return std::string(std::min<size_t>(10240, kLength - offset), 'z');
                           }};
  return answer;
}

// A registry of two schemas whose export trickles in, and a certificate path that does too.
struct SlowInstance {
  FakeHttpServer server;
  PluginHome home;
  SlowInstance() {
    home.WriteFile("plugins/varnis/config.json",
                   R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                   R"("operator-based":true,"endpoints":{"api-url":")" +
                       server.url() + R"(","schema-reg-url":")" + server.url() + R"(/registry"}})");
    server.On("GET", "/registry/groups/default/artifacts",
              FakeResponse{200, R"({"artifacts":[{"id":"a","type":"AVRO","state":"ENABLED"},)"
                                R"({"id":"b","type":"AVRO","state":"ENABLED"}],"count":2})"});
    server.On("GET", "/registry/system/info",
              FakeResponse{200, R"({"name":"registry","version":"3.0.5"})"});
    server.On("GET", "/registry/apis/registry/v3/admin/export", Slowly("application/zip"));
    server.On("GET", "/admin/certificates", Slowly("text/plain"));
    server.On("POST", "/registry/apis/registry/v3/admin/import", FakeResponse{204, "", ""});
  }
};

// Standard error holds progress frames only ("\r", the line, erase to its end), the last one
// the clearing.
const char kOnlyFrames[] = "(\r[^\r\n]*\x1b\\[K)*\r\x1b\\[K";

TEST(ProgressLineE2eTest, ADownloadShowsItsBytesTotalRateAndTimeLeftOnTheTerminalOnly) {
  const std::map<std::string, std::string> no_colour = {{"NIMBRA_COLOR", "false"}};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"schemas-export", "--force"},
        std::vector<std::string>{"certificates", "--format", "pem", "--force"}}) {
    SCOPED_TRACE(args.front());
    SlowInstance f;
    auto start = std::chrono::steady_clock::now();
    TerminalRun terminal = RunOnTerminals(f.home, args, no_colour);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(terminal.exit_status, 0);
    EXPECT_THAT(terminal.err, MatchesRegex(kOnlyFrames));
    EXPECT_THAT(terminal.err, HasSubstr(" of 300.0 KiB ("));
    EXPECT_THAT(terminal.err, HasSubstr("/s, "));
    EXPECT_THAT(terminal.err, ::testing::ContainsRegex("[0-9] s left\x1b\\[K"));
    size_t frames = 0;
    for (char c : terminal.err) frames += c == '\r';
    EXPECT_GE(frames, 5u);
    EXPECT_LE(frames, static_cast<size_t>(seconds * 10) + 2);

    RunResult piped = f.home.Run(args, "", no_colour);
    EXPECT_EQ(piped.exit_status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(terminal.out, piped.out);
    EXPECT_THAT(piped.out, ::testing::EndsWith("OK\n"));
  }
}

TEST(ProgressLineE2eTest, AnUploadShowsItsLineUntilTheRegistryAnswers) {
  SlowInstance f;
  // The registry answers the import a second and a half after it has the archive: the line
  // stays, redrawn, until then.
  f.server.On("POST", "/registry/apis/registry/v3/admin/import", [](const RecordedRequest&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return FakeResponse{204, "", ""};
  });
  auto archive =
      sim::MakeZip({{"groups/default/artifacts/a/versions/1/1.ArtifactVersion.json", "{}"},
                    {"filler.bin", std::string(kLength, 'z')}},
                   /*deflate=*/false);
  ASSERT_TRUE(archive) << archive.error().message;
  f.home.WriteFile("schemas.zip", *archive);
  const std::map<std::string, std::string> no_colour = {{"NIMBRA_COLOR", "false"}};
  auto start = std::chrono::steady_clock::now();
  TerminalRun terminal = RunOnTerminals(f.home, {"schemas-import", "schemas.zip"}, no_colour);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(terminal.exit_status, 0);
  EXPECT_THAT(terminal.err, MatchesRegex(kOnlyFrames));
  EXPECT_THAT(terminal.err, HasSubstr(" KiB (100%) at "));
  size_t frames = 0;
  for (char c : terminal.err) frames += c == '\r';
  EXPECT_GE(frames, 3u);
  EXPECT_LE(frames, static_cast<size_t>(seconds * 10) + 2);

  RunResult piped = f.home.Run({"schemas-import", "schemas.zip"}, "", no_colour);
  EXPECT_EQ(piped.exit_status, 0);
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out, "Schemas to import: 1\nOK\n");
  EXPECT_EQ(terminal.out, piped.out);
}

TEST(ProgressLineE2eTest, ARefusalDrawsNoLineAndAFailureFollowsTheClearedLine) {
  SlowInstance f;
  f.home.WriteFile("schemas.zip", "PK not really a zip");
  // Not an archive: refused before any transfer, so no line at all.
  const std::map<std::string, std::string> no_colour = {{"NIMBRA_COLOR", "false"}};
  TerminalRun refused = RunOnTerminals(f.home, {"schemas-import", "schemas.zip"}, no_colour);
  EXPECT_THAT(refused.err, ::testing::StartsWith("FAILED"));

  // A download cut off halfway: the line is cleared, then the failure follows on a clean line.
  f.server.On("GET", "/admin/certificates", [](const RecordedRequest&) {
    FakeResponse answer = Slowly("text/plain");
    auto piece = answer.stream->piece;
    answer.stream->piece = [piece](size_t offset) {
      return offset >= kLength / 2 ? std::string() : piece(offset);
    };
    return answer;
  });
  TerminalRun cut = RunOnTerminals(f.home, {"certificates", "--format", "pem"}, no_colour);
  size_t failed = cut.err.find("FAILED");
  ASSERT_NE(failed, std::string::npos) << cut.err;
  EXPECT_THAT(cut.err.substr(0, failed), MatchesRegex(kOnlyFrames));
  EXPECT_THAT(cut.err.substr(0, failed), HasSubstr(" of 300.0 KiB ("));
}

}  // namespace
}  // namespace vn::testing
