// Listings of 1,000,000 entries stay in proportion: a table's peak memory is at most the
// process's base (the same listing of an empty answer) plus the answer once, and an answer
// printed as it arrives (topics, acls and geo-cluster --json) keeps the base. Normal build only
// (the sanitizer's shadow memory would be measured).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "e2e/process_runs.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

// Runs the program as a measured process against a fake HTTP server that sends generated JSON
// listings, and compares its peak memory with that of a run on an empty answer. The entry makers
// feed Entries, which streams one long answer; Measure serves it, runs the command twice and
// returns both peaks for the test to compare. The schema and group tests do these steps
// themselves, because their answers depend on the offset or page in each request. The size
// formulas rely on entries of one fixed length, so the makers pad their numbers.
constexpr std::size_t kEntries = 1'000'000;

// An answer "[e0,e1,...]" of `count` entries of one length, made piece by piece as it is sent:
// never held whole by the test either.
FakeResponse Entries(std::size_t count, const std::function<std::string(std::size_t)>& entry) {
  // Entry 0 sets the size for the whole list. A maker whose entries vary in length would make both
  // the announced length and the offset arithmetic below wrong.
  const std::size_t size = entry(0).size() + 1;  // with its comma (the last one's is the "]")
  FakeResponse::Stream stream;
  stream.length = 1 + count * size;
  // Turns a byte offset back into an entry, so no position is kept between calls. With a size of
  // 10, offset 25 gives entry (25 - 1) / 10 = 2 and drops its first (25 - 1) % 10 = 4 bytes. The 1
  // taken off is the opening bracket, sent alone at offset 0.
  stream.piece = [count, size, entry](std::size_t offset) {
    if (offset == 0) return std::string("[");
    std::size_t i = (offset - 1) / size;
    std::string piece = (entry(i) + (i + 1 == count ? "]" : ",")).substr((offset - 1) % size);
    // Whole entries are added until the piece reaches 64 KiB, so a piece may run over that by less
    // than one entry.
    for (++i; i < count && piece.size() < (64 << 10); ++i) {
      piece += entry(i) + (i + 1 == count ? "]" : ",");
    }
    return piece;
  };
  FakeResponse response;
  response.stream = std::move(stream);
  return response;
}

// The format gets i and then i % 24, both as size_t; a format with one conversion simply leaves
// the second unused. The result is cut at 255 characters, which would break the JSON of a longer
// entry. Bare numbers use %2zu because a leading space is valid JSON before a number, while a
// leading zero such as 05 is not.
std::string Numbered(const char* format, std::size_t i) {
  char text[256];
  std::snprintf(text, sizeof text, format, i, i % 24);
  return text;
}

std::string Topic(std::size_t i) {
  return Numbered(R"({"name":"orders.events.region-%07zu","partition_count":%2zu,)"
                  R"("replication_factor":3,"status":{"state":"Ready","message":""}})",
                  i);
}

std::string User(std::size_t i) {
  return Numbered(R"({"name":"app-user-%07zu","authentication":"tls","authorization":"simple",)"
                  R"("x":%2zu})",
                  i);
}

// The peak memory of `args` against `answer`, and of the same listing of an empty answer.
struct Peaks {
  long listing_kib;
  long base_kib;
};

// Runs the listing on an empty answer first and then on the full one, each with its own server and
// home so that nothing carries over. With oidc set, a device-oidc config is written and extra is
// not used; otherwise extra is passed to WriteScramConfig.
Peaks Measure(const std::vector<std::string>& args, const std::string& path,
              const FakeResponse& answer, bool oidc = false, const std::string& extra = "") {
  Peaks peaks{};
  for (bool empty : {true, false}) {
    FakeHttpServer server;
    PluginHome home;
    if (oidc) {
      home.WriteFile("plugins/varnis/config.json",
                     R"({"auth-type":"device-oidc","access-token":"t","refresh-token":"r",)"
                     R"("expiry":"0001-01-01T00:00:00Z","endpoints":{"api-url":")" +
                         server.url() + R"("}})");
    } else {
      home.WriteScramConfig(server.url(), extra);
    }
    server.On("GET", path, empty ? FakeResponse{200, "[]"} : answer);
    MeasuredRun run = RunMeasured(home, args);
    // A run that stopped early with an error could show a low peak and pass the memory limit, so
    // the exit status and the error output are checked too.
    EXPECT_EQ(run.run.exit_status, 0);
    EXPECT_EQ(run.run.err, "");
    (empty ? peaks.base_kib : peaks.listing_kib) = run.max_rss_kib;
    if (!empty) {
      std::printf("[ measured ] %s of %zu entries: peak %ld KiB\n", args[0].c_str(), kEntries,
                  run.max_rss_kib);
    }
  }
  return peaks;
}

TEST(ListingMemoryTest, TopicTableHoldsAtMostTheAnswerOnce) {
  // The same sum as the stream length in Entries. A topic takes 123 bytes, 124 with its comma, so
  // the answer is 124,000,001 bytes and the table may use 121,093 KiB above the base.
  const std::size_t answer = 1 + kEntries * (Topic(0).size() + 1);
  Peaks peaks = Measure({"topics"}, "/ui/topics", Entries(kEntries, Topic));
  EXPECT_LE(peaks.listing_kib, peaks.base_kib + static_cast<long>(answer / 1024));
}

TEST(ListingMemoryTest, TopicJsonIsFlat) {
  Peaks peaks = Measure({"topics", "--json"}, "/ui/topics", Entries(kEntries, Topic));
  // The 4096 KiB are a fixed allowance that does not grow with the answer. The answer is about 118
  // MiB, so holding even a small part of it breaks the limit.
  EXPECT_LE(peaks.listing_kib, peaks.base_kib + 4096);
}

TEST(ListingMemoryTest, KafkaUserTableHoldsAtMostTheAnswerOnce) {
  const std::size_t answer = 1 + kEntries * (User(0).size() + 1);
  Peaks peaks = Measure({"kafka-users"}, "/strimzi/kafkauser", Entries(kEntries, User), true);
  EXPECT_LE(peaks.listing_kib, peaks.base_kib + static_cast<long>(answer / 1024));
}

std::string Binding(std::size_t i) {
  return Numbered(R"({"pattern":{"resource_type":"topic","name":"orders.events.region-%07zu",)"
                  R"("pattern_type":"literal"},"entry":{"principal":"User:app-%02zu","host":"*",)"
                  R"("operation":"Read","permission_type":"allow"}})",
                  i);
}

TEST(ListingMemoryTest, ACLTableHoldsAtMostTheAnswerOnce) {
  const std::size_t answer = 1 + kEntries * (Binding(0).size() + 1);
  Peaks peaks = Measure({"acls"}, "/admin/acls", Entries(kEntries, Binding), false,
                        "  \"operator-based\": true,\n");
  EXPECT_LE(peaks.listing_kib, peaks.base_kib + static_cast<long>(answer / 1024));
}

TEST(ListingMemoryTest, ACLJsonIsFlat) {
  Peaks peaks = Measure({"acls", "--json"}, "/admin/acls", Entries(kEntries, Binding), false,
                        "  \"operator-based\": true,\n");
  EXPECT_LE(peaks.listing_kib, peaks.base_kib + 4096);
}

TEST(ListingMemoryTest, GeoClusterJsonIsFlat) {
  // Printed as received whatever its shape: a list of replicated topics stands for the answer.
  auto topic = [](std::size_t i) {
    return Numbered(R"({"origin_topic_name":"orders.events.region-%07zu","x":%2zu})", i);
  };
  Peaks peaks = Measure({"geo-cluster", "--destination", "backup", "--json"},
                        "/georeplication/destinationclusters/backup", Entries(kEntries, topic));
  EXPECT_LE(peaks.listing_kib, peaks.base_kib + 4096);
}

TEST(ListingMemoryTest, SchemaTableHoldsAtMostTheAnswersOnce) {
  constexpr std::size_t kPage = 500;
  auto artifact = [](std::size_t i) {
    return Numbered(R"({"id":"com.example.events.schema-%07zu","name":"1.%2zu.0",)"
                    R"("createdOn":"2024-03-01T10:15:30+0000","type":"AVRO","state":"ENABLED",)"
                    R"("modifiedOn":"2024-04-01T08:00:00+0000","groupId":"default"})",
                    i);
  };
  // Holds the artifacts from offset up to offset + 500 or total, whichever comes first. A total of
  // 0 gives an empty list with a count of 0, which serves as the base run.
  auto page = [&](std::size_t offset, std::size_t total) {
    std::string body = R"({"artifacts":[)";
    for (std::size_t i = offset; i < std::min(total, offset + kPage); ++i) {
      if (i > offset) body += ',';
      body += artifact(i);
    }
    return body + R"(],"count":)" + std::to_string(total) + "}";
  };
  std::size_t answers = 0;
  // Adds up the bytes of all 2,000 pages, including the wrapper around each, as the limit counts
  // whole answers.
  for (std::size_t offset = 0; offset < kEntries; offset += kPage) {
    answers += page(offset, kEntries).size();
  }
  long peak[2] = {};
  for (std::size_t total : {std::size_t{0}, kEntries}) {
    FakeHttpServer server;
    PluginHome home;
    home.WriteFile("plugins/varnis/config.json",
                   R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                   R"("endpoints":{"api-url":")" +
                       server.url() + R"(","schema-reg-url":")" + server.url() + R"(/registry"}})");
    server.On("GET", "/registry/groups/default/artifacts", [&, total](const RecordedRequest& r) {
      std::size_t at = r.query.find("offset=");
      // A request without an offset gets the first page. The conversion stops at the first
      // character that is not a digit, so further parameters may follow the number.
      std::size_t offset = at == std::string::npos ? 0 : std::stoul(r.query.substr(at + 7));
      return FakeResponse{200, page(offset, total)};
    });
    MeasuredRun run = RunMeasured(home, {"schemas"}, {.env = {{"TZ", "UTC0"}}});
    EXPECT_EQ(run.run.exit_status, 0);
    EXPECT_EQ(run.run.err, "");
    peak[total == 0 ? 0 : 1] = run.max_rss_kib;
  }
  std::printf("[ measured ] schemas of %zu entries: peak %ld KiB\n", kEntries, peak[1]);
  EXPECT_LE(peak[1], peak[0] + static_cast<long>(answers / 1024));
}

TEST(ListingMemoryTest, GroupPagesHoldAtMostTheAnswersOnce) {
  constexpr std::size_t kPage = 1000;
  constexpr std::size_t kPages = kEntries / kPage;
  // Pages count from 1: page 1 holds groups 0 to 999 and page 2 starts at group 1000.
  auto page = [](std::size_t number) {
    std::string body = "[";
    for (std::size_t i = (number - 1) * kPage; i < number * kPage; ++i) {
      if (body.size() > 1) body += ',';
      body += Numbered(R"("payments.consumer-group-%07zu")", i);
    }
    return body + "]";
  };
  // Names have a fixed width, so page 1 stands for the size of each page: 34,001 bytes, or 33,204
  // KiB over 1,000 pages.
  std::size_t answers = kPages * page(1).size();
  FakeHttpServer server;
  PluginHome home;
  home.WriteScramConfig(server.url());
  server.On("GET", "/admin/consumergroups", [&](const RecordedRequest& r) {
    std::size_t at = r.query.find("page=");
    std::size_t number = at == std::string::npos ? 1 : std::stoul(r.query.substr(at + 5));
    return FakeResponse{200,
                        page(std::min(number, kPages)),
                        "application/json",
                        {{"Link", "<http://h/admin/consumergroups?page=" + std::to_string(kPages) +
                                      ">; rel=\"last\""}}};
  });
  std::string answers_path = home.dir() + "/answers";
  {
    // The inner block closes the file before the run starts; otherwise lines still in the stream's
    // buffer could be missing from the program's input.
    std::ofstream yes(answers_path);
    for (std::size_t i = 0; i < kPages; ++i) yes << "y\n";
  }
  MeasuredRun run = RunMeasured(home, {"groups"}, {.stdin_path = answers_path});
  EXPECT_EQ(run.run.exit_status, 0);
  EXPECT_EQ(run.run.err, "");
  FakeHttpServer empty;
  PluginHome empty_home;
  empty_home.WriteScramConfig(empty.url());
  empty.On("GET", "/admin/consumergroups", FakeResponse{200, "[]"});
  MeasuredRun base = RunMeasured(empty_home, {"groups"});
  std::printf("[ measured ] groups of %zu entries: peak %ld KiB\n", kEntries, run.max_rss_kib);
  EXPECT_LE(run.max_rss_kib, base.max_rss_kib + static_cast<long>(answers / 1024));
}

}  // namespace
}  // namespace vn::testing
