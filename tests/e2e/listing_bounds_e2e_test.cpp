// Listings that must end: when the reader of standard output has gone, and when a server keeps
// claiming more pages than it delivers. Each case runs the built binary against a small server on
// 127.0.0.1 and counts the requests it received.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
// and claims `last(N)` as its last page; `delay(N)` is waited before answering.
void ServePages(FakeHttpServer& server, const PagedListing& listing, int per_page,
                std::function<long long(long long)> first, std::function<long long(long long)> last,
                std::function<int(long long)> delay_ms = [](long long) { return 0; }) {
  std::string url = server.url();
  server.On("GET", listing.path, [=](const RecordedRequest& request) {
    long long page = RequestedPage(request);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(page)));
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
      {"reader gone", "trap '' PIPE; {", " </dev/null 2>err; echo $? >status; } | head -n 1",
       "0\n", "", 2},
      {"full device", "{", " </dev/null >/dev/full 2>err; echo $? >status; }", "1\n",
       "error writing to standard output: No space left on device\n", 1},
  };
  for (const Case& c : cases) {
    for (const PagedListing& listing : PagedListings()) {
      SCOPED_TRACE(c.name + ": " + listing.command);
      Fixture f(listing.config);
      // The second page comes a little later, so that the reader has surely gone by then.
      ServePages(
          f.server, listing, 20, [](long long page) { return page * 20; },
          [](long long) { return 10000; }, [](long long page) { return page == 2 ? 300 : 0; });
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

}  // namespace
}  // namespace vn::testing
