// Listings that must end: when the reader of standard output has gone, and when a server keeps
// claiming more pages than it delivers. Each case runs the built binary against a small server on
// 127.0.0.1 and counts the requests it received.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/admin_fixture.h"
#include "e2e/harness.h"
#include "e2e/process_runs.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The page number a listing request asks for (1 without one).
long long RequestedPage(const RecordedRequest& request) {
  size_t at = request.query.find("page=");
  if (at == std::string::npos || (at > 0 && request.query[at - 1] != '&')) return 1;
  return std::stoll(request.query.substr(at + 5));
}

// One page-numbered listing of the admin API: where it is served and what one entry looks like.
struct PagedListing {
  std::string command;
  std::string path;
  std::function<std::string(long long)> entry;
  std::string config = "";  // members the plug-in configuration needs for it
};

const std::vector<PagedListing>& PagedListings() {
  static const std::vector<PagedListing> listings = {
      {"topics", "/ui/topics",
       [](long long i) {
         return R"({"name":"t)" + std::to_string(i) +
                R"(","partition_count":1,"replication_factor":1,"status":{"state":"Ready"}})";
       }},
      {"groups", "/admin/consumergroups",
       [](long long i) { return "\"g" + std::to_string(i) + "\""; }},
      {"acls", "/admin/acls",
       [](long long i) {
         return R"({"pattern":{"resource_type":"TOPIC","name":"t)" + std::to_string(i) +
                R"(","pattern_type":"LITERAL"},"entry":{"principal":"User:u","host":"*",)"
                R"("operation":"READ","permission_type":"ALLOW"}})";
       },
       kOperatorBased},
  };
  return listings;
}

// Answers `listing` with pages of `per_page` entries: page N holds the entries `first(N)` on
// and claims `last(N)` as its last page; `before(N)` is called before answering.
void ServePages(FakeHttpServer& server, const PagedListing& listing, int per_page,
                std::function<long long(long long)> first, std::function<long long(long long)> last,
                std::function<void(long long)> before = [](long long) {}) {
  std::string url = server.url();
  server.On("GET", listing.path, [=](const RecordedRequest& request) {
    long long page = RequestedPage(request);
    before(page);
    std::string body = "[";
    for (int i = 0; i < per_page; ++i) body += (i ? "," : "") + listing.entry(first(page) + i);
    body += "]";
    std::string link = "<" + url + listing.path + "?page=" + std::to_string(last(page)) +
                       ">; rel=\"last\"";
    return FakeResponse{200, body, "application/json", {{"Link", link}}};
  });
}

// The pages a run asked the listing for.
size_t PagesAsked(const FakeHttpServer& server) { return server.requests().size(); }

// --- a reader that went away -------------------------------------------------------------

// A listing of 10,000 pages whose output fails after the first page: a reader that stops after
// the first line, from a parent that ignores SIGPIPE (as a service manager may), or a full
// device. The first failed write ends the listing; the exit status is the write-error rule's
// (a reader going away: 0 and nothing said; a full device: 1 and the reason).
TEST(ListingReaderGoneTest, FirstFailedWriteEndsEveryPagedListing) {
  struct Case {
    std::string name;
    std::string before, after;  // around "kubectl-vn <command>" in the shell
    std::string status, err;
    size_t most_pages;
  };
  const Case cases[] = {
      {"reader gone", "trap '' PIPE; {",
       " </dev/null 2>err; echo $? >status; } | { head -n 1; exec 0<&-; touch reader-gone; }",
       "0\n", "", 2},
      {"full device", "{", " </dev/null >/dev/full 2>err; echo $? >status; }", "1\n",
       "error writing to standard output: No space left on device\n", 1},
  };
  for (const Case& c : cases) {
    for (const PagedListing& listing : PagedListings()) {
      SCOPED_TRACE(c.name + ": " + listing.command);
      Fixture f(listing.config);
      // The second page comes only once the reader has gone.
      std::string gone = f.home.dir() + "/reader-gone";
      ServePages(
          f.server, listing, 20, [](long long page) { return page * 20; },
          [](long long) { return 10000; },
          [gone](long long page) {
            for (int i = 0; page == 2 && i < 1000 && !fs::exists(gone); ++i)
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
          });
      RunResult run = RunShell(f.home, c.before + " kubectl-vn " + listing.command + c.after);
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(f.home.ReadFile("status"), c.status);
      EXPECT_EQ(f.home.ReadFile("err"), c.err);
      EXPECT_GE(PagesAsked(f.server), 1u);
      EXPECT_LE(PagesAsked(f.server), c.most_pages);
    }
  }
}

// A JSON listing streamed as received: a reader that went away ends the download, not only the
// printing of it.
TEST(ListingReaderGoneTest, StreamedJsonAnswerStopsWhenTheReaderGoes) {
  Fixture f;
  constexpr size_t kLength = size_t{1} << 30;
  std::atomic<size_t> sent{0};
  FakeResponse endless{200, "", "application/json"};
  endless.stream = FakeResponse::Stream{kLength, [&sent](size_t offset) {
                                          sent = offset;
                                          std::string piece(64 << 10, ' ');
                                          if (offset == 0) piece[0] = '[';
                                          return piece;
                                        }};
  f.server.On("GET", "/ui/topics", endless);
  auto started = std::chrono::steady_clock::now();
  RunResult run = RunShell(
      f.home, "trap '' PIPE; { kubectl-vn topics --json 2>err; echo $? >status; } | head -c 10");
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(run.out, "[         ");
  EXPECT_EQ(f.home.ReadFile("status"), "0\n");
  EXPECT_EQ(f.home.ReadFile("err"), "");
  EXPECT_LT(sent.load(), kLength / 4);
  EXPECT_LT(seconds, 20);
}

// An export to standard output through a pipe: it arrives whole, and a reader that went away
// ends the download quietly, as it ends a listing.
TEST(ListingReaderGoneTest, ExportToStandardOutputStopsWhenTheReaderGoes) {
  Fixture f;
  WriteRegistryConfig(f.home, f.server.url());
  f.server.On("GET", "/registry/groups/default/artifacts",
              FakeResponse{200, R"({"artifacts":[{"id":"s1","name":"1"}],"count":1})"});
  constexpr size_t kLength = size_t{64} << 20;
  std::atomic<size_t> sent{0};
  FakeResponse archive{200, "", "application/zip"};
  archive.stream = FakeResponse::Stream{kLength, [&sent](size_t offset) {
                                          sent = offset;
                                          return std::string(64 << 10, 'z');
                                        }};
  f.server.On("GET", "/registry/admin/export", archive);
  RunResult whole = RunShell(f.home, "kubectl-vn schemas-export --file /dev/stdout --force | wc -c");
  // The archive and the progress lines, which also go to standard output.
  EXPECT_GT(std::stoull(whole.out), kLength);
  EXPECT_EQ(whole.err, "");
  RunResult cut = RunShell(f.home,
                           "trap '' PIPE; { kubectl-vn schemas-export --file /dev/stdout --force "
                           "2>err; echo $? >status; } | head -c 10");
  EXPECT_EQ(cut.out.size(), 10u);
  EXPECT_EQ(f.home.ReadFile("status"), "0\n");
  EXPECT_EQ(f.home.ReadFile("err"), "");
  EXPECT_LT(sent.load(), kLength / 2);
}

// --- servers that keep claiming more ----------------------------------------------------

struct LyingCase {
  std::string name;
  int per_page;
  std::function<long long(long long)> first;  // first entry number of page N
  std::function<long long(long long)> last;   // the last page page N claims
  std::map<std::string, std::string> env;
  size_t pages_asked;
  std::string failure;  // empty: the listing ends with OK
};

TEST(LyingPagedListingTest, ListingEndsWhenAPageBringsNothingNew) {
  const LyingCase cases[] = {
      // Every answer claims one page more than it is: the first answer's count holds.
      {"each page claims one more", 3, [](long long p) { return p * 3; },
       [](long long p) { return p + 1; }, {}, 2, ""},
      // A later answer may lower the count, not raise it.
      {"later answers claim fewer", 3, [](long long p) { return p * 3; },
       [](long long p) { return p == 1 ? 5 : 3; }, {}, 3, ""},
      // The same entries whatever page is asked: only the bound ends it.
      {"page number ignored", 3, [](long long) { return 0; },
       [](long long) { return 1000000; }, {{"VN_MAX_LIST_PAGES", "25"}}, 25,
       "the listing stopped: more than 25 pages (VN_MAX_LIST_PAGES sets the bound)"},
      {"page bound", 3, [](long long p) { return p * 3; },
       [](long long) { return 1000000000000; }, {{"VN_MAX_LIST_PAGES", "40"}}, 40,
       "the listing stopped: more than 40 pages (VN_MAX_LIST_PAGES sets the bound)"},
      {"entry bound", 3, [](long long p) { return p * 3; }, [](long long) { return 1000; },
       {{"VN_MAX_LIST_ENTRIES", "10"}}, 4,
       "the listing stopped: more than 10 entries (VN_MAX_LIST_ENTRIES sets the bound)"},
      // An unreadable bound does not lift it.
      {"unreadable bound", 3, [](long long p) { return p * 3; }, [](long long) { return 5; },
       {{"VN_MAX_LIST_PAGES", "many"}}, 5, ""},
  };
  for (const PagedListing& listing : PagedListings()) {
    for (const LyingCase& c : cases) {
      SCOPED_TRACE(listing.command + ": " + c.name);
      Fixture f(listing.config);
      ServePages(f.server, listing, c.per_page, c.first, c.last);
      // Standard input at its end answers every next-page question yes.
      RunResult run = f.home.Run({listing.command}, "", c.env);
      EXPECT_EQ(PagesAsked(f.server), c.pages_asked);
      if (c.failure.empty()) {
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_THAT(run.out, ::testing::EndsWith("\nOK\n"));
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_EQ(run.err, Failure("Varnis API request failed:\n" + c.failure));
        // A line of its own: the temporary home's random name may hold the letters.
        EXPECT_THAT(run.out, Not(::testing::ContainsRegex("(^|\n)OK\n")));
      }
    }
  }
}

// --- the registry's offset listing --------------------------------------------------------

constexpr char kArtifacts[] = "/registry/groups/default/artifacts";

std::string Artifact(long long i) {
  return R"({"id":"s)" + std::to_string(i) +
         R"(","name":"1","createdOn":"2023-05-01T08:00:00+0000","type":"AVRO","state":"ENABLED",)"
         R"("modifiedOn":"2023-05-04T10:15:30+0000","groupId":"default"})";
}

// The offset a registry listing request starts at.
long long RequestedOffset(const RecordedRequest& request) {
  size_t at = request.query.find("offset=");
  return at == std::string::npos ? 0 : std::stoll(request.query.substr(at + 7));
}

struct RegistryCase {
  std::string name;
  std::function<int(long long)> size;         // artifacts on the page starting at an offset
  std::function<long long(long long)> first;  // first artifact number of that page
  long long count;
  std::map<std::string, std::string> env;
  size_t pages_asked;
  std::string failure;
};

TEST(LyingRegistryListingTest, ArtifactListingEndsWhenAPageBringsNothingNew) {
  const RegistryCase cases[] = {
      {"one artifact, a count of millions", [](long long) { return 1; },
       [](long long) { return 0; }, 13333333, {}, 1, ""},
      {"offset ignored", [](long long) { return 500; }, [](long long) { return 0; }, 13333333,
       {}, 2, ""},
      {"empty page", [](long long o) { return o == 0 ? 500 : 0; }, [](long long o) { return o; },
       13333333, {}, 2, ""},
      {"page bound", [](long long) { return 500; }, [](long long o) { return o; }, 13333333,
       {{"VN_MAX_LIST_PAGES", "3"}}, 3,
       "the listing stopped: more than 3 pages (VN_MAX_LIST_PAGES sets the bound)"},
      {"entry bound", [](long long) { return 500; }, [](long long o) { return o; }, 13333333,
       {{"VN_MAX_LIST_ENTRIES", "1200"}}, 3,
       "the listing stopped: more than 1200 entries (VN_MAX_LIST_ENTRIES sets the bound)"},
      {"honest", [](long long o) { return o < 1000 ? 500 : 7; }, [](long long o) { return o; },
       1007, {}, 3, ""},
  };
  const std::vector<std::vector<std::string>> commands = {{"schemas"},
                                                          {"schemas-export", "--force"}};
  for (const std::vector<std::string>& command : commands) {
    for (const RegistryCase& c : cases) {
      SCOPED_TRACE(command[0] + ": " + c.name);
      Fixture f;
      WriteRegistryConfig(f.home, f.server.url());
      f.server.On("GET", kArtifacts, [&c](const RecordedRequest& request) {
        long long offset = RequestedOffset(request);
        std::string body = "{\"artifacts\":[";
        for (int i = 0; i < c.size(offset); ++i) body += (i ? "," : "") + Artifact(c.first(offset) + i);
        body += "],\"count\":" + std::to_string(c.count) + "}";
        return FakeResponse{200, body};
      });
      f.server.On("GET", "/registry/admin/export",
                  FakeResponse{200, "PK\x05\x06" + std::string(18, '\0'), "application/zip"});
      RunResult run = f.home.Run(command, "", c.env);
      size_t listed = 0;
      for (const RecordedRequest& request : f.server.requests()) listed += request.path == kArtifacts;
      EXPECT_EQ(listed, c.pages_asked);
      if (c.failure.empty()) {
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_THAT(run.out, ::testing::EndsWith("OK\n"));
      } else {
        EXPECT_THAT(run.err, HasSubstr(Failure("Varnis API request failed:\n" + c.failure)));
      }
    }
  }
}

}  // namespace
}  // namespace vn::testing
