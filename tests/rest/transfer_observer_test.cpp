/*
 * Checks that a scoped observer gets progress reports for downloads and uploads while it lives,
 * and none afterwards. Each report is appended to a vector in the fixture, whose last element then
 * holds the final counts and totals of a request. The vector is cleared between requests so that
 * their reports do not mix.
 */
#include "rest/transfer_observer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "fakes/fake_http_server.h"
#include "rest/client.h"

namespace vn::rest {
namespace {

using testing::FakeHttpServer;
using testing::FakeResponse;

class TransferObserverTest : public ::testing::Test {
 protected:
  // The body goes to a local string and is dropped; the tests look only at the outcome and the
  // reports.
  Outcome Send(const Request& request) {
    Client client(ClientOptions{{.proxy = ""}, {}, false});
    std::string body;
    return client.Do(request, Target::Bytes(body));
  }
  FakeHttpServer server_;
  std::vector<TransferProgress> seen_;
};

TEST_F(TransferObserverTest, SeesTheBytesOfBothDirectionsWithTheirTotalsWhileItLives) {
  server_.On("GET", "/down", FakeResponse{200, std::string(100 * 1024, 'd'), "application/zip"});
  server_.On("POST", "/up", FakeResponse{204, "", ""});
  // An upload read slowly from its source, as from a disk far away.
  auto remaining = std::make_shared<size_t>(64 * 1024);
  // The count sits behind a shared_ptr, so copies of the callback share it. At most 4096 bytes per
  // read and 1 ms of sleep make 64 KiB take at least 16 reads, enough for reports midway.
  BodySource source{64 * 1024, [remaining](char* buffer, size_t size) -> Result<size_t> {
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                      size_t n = std::min({size, *remaining, size_t{4096}});
                      std::fill(buffer, buffer + n, 'u');
                      *remaining -= n;
                      return n;
                    }};
  {
    ScopedTransferObserver observer(
        [this](const TransferProgress& progress) { seen_.push_back(progress); });
    ASSERT_TRUE(Send(GetRequest(server_.url() + "/down")).ok());
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.back().received, 100u * 1024);
    EXPECT_EQ(seen_.back().receive_total, 100u * 1024);
    seen_.clear();
    ASSERT_TRUE(Send(PostRequest(server_.url() + "/up").BodyFrom(source)).ok());
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.back().sent, 64u * 1024);
    EXPECT_EQ(seen_.back().send_total, 64u * 1024);
    // The 204 reply has no body, and the 100 KiB of the earlier download must not carry over.
    EXPECT_EQ(seen_.back().received, 0u);
    // Counted as it went, not only at the end.
    EXPECT_GT(seen_.size(), 2u);
    EXPECT_LT(seen_.front().sent, 64u * 1024);
  }
  seen_.clear();
  EXPECT_EQ(CurrentTransferObserver(), nullptr);
  ASSERT_TRUE(Send(GetRequest(server_.url() + "/down")).ok());
  EXPECT_TRUE(seen_.empty());
}

}  // namespace
}  // namespace vn::rest
