/*
 * Exercises the three OAuth calls, RequestDeviceAuthorization, PollDeviceToken and RefreshToken,
 * against a local server, checking the form bodies they send and the errors they report. For
 * polling, Script plays a fixed sequence of answers and FakeTime stands in for the clock. Sleeping
 * there takes no real time but moves the fake clock on, so waits count towards the lifetime of the
 * device code and the exact pauses can be compared.
 */
#include "auth/oauth2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "auth_test_util.h"
#include "fakes/fake_http_server.h"

namespace vn::auth {
namespace {

using std::chrono::seconds;
using ::testing::ElementsAre;
using testing::PlainClient;
using vn::testing::FakeHttpServer;
using vn::testing::FakeResponse;
using vn::testing::RecordedRequest;

// A clock that only moves when the poller sleeps, and remembers every sleep.
struct FakeTime {
  std::chrono::system_clock::time_point now =
      std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::year(2030) / 1 / 1));
  std::vector<long long> sleeps;
  // Both functions hold a pointer to this object, so the FakeTime must outlive the clock and must
  // not be moved while it is in use.
  PollClock Clock() {
    return {[this] { return now; },
            [this](seconds duration) {
              sleeps.push_back(duration.count());
              // Without this step a device code would never run out in a test and the expiry case
              // could not end by time.
              now += duration;
            }};
  }
};

// Answers the token endpoint from a script, one answer per request.
void Script(FakeHttpServer& server, std::deque<FakeResponse> answers) {
  // The handler outlives this call, so it shares ownership of the queue. That also keeps one
  // position in the script even if the handler object is copied.
  auto queue = std::make_shared<std::deque<FakeResponse>>(std::move(answers));
  server.On("POST", "/token", [queue](const RecordedRequest&) {
    // Calling front() on an empty deque is undefined, so a poll beyond the script gets an answer
    // that is neither a token nor an OAuth error.
    if (queue->empty()) return FakeResponse{599, "{}"};
    FakeResponse next = queue->front();
    queue->pop_front();
    return next;
  });
}

// The JSON is put together by hand, so the arguments must not contain quotes or backslashes.
// Without a description the field is left out: Refusal("slow_down") gives {"error":"slow_down"}.
FakeResponse Refusal(const std::string& error, const std::string& description = "") {
  std::string body = R"({"error":")" + error + "\"";
  if (!description.empty()) body += R"(,"error_description":")" + description + "\"";
  return {400, body + "}"};
}

TEST(DeviceAuthorizationTest, PostsClientIdAndScopes) {
  FakeHttpServer server;
  server.On("POST", "/device/auth",
            FakeResponse{200, R"({"device_code":"dc","user_code":"ABCD-EFGH",
              "verification_uri":"https://op/device",
              "verification_uri_complete":"https://op/device?user_code=ABCD-EFGH",
              "expires_in":600,"interval":2})"});
  auto device = RequestDeviceAuthorization(*PlainClient(), server.url() + "/device/auth",
                                           "kubectl-vn", {"openid", "profile", "email"});
  ASSERT_TRUE(device) << device.error().message;
  EXPECT_EQ(device->device_code, "dc");
  EXPECT_EQ(device->user_code, "ABCD-EFGH");
  EXPECT_EQ(device->verification_uri, "https://op/device");
  EXPECT_EQ(device->verification_uri_complete, "https://op/device?user_code=ABCD-EFGH");
  EXPECT_EQ(device->expires_in, 600);
  EXPECT_EQ(device->interval, 2);
  ASSERT_EQ(server.requests().size(), 1u);
  // Scopes are joined with spaces, which form encoding turns into plus signs.
  EXPECT_EQ(server.requests()[0].body, "client_id=kubectl-vn&scope=openid+profile+email");
  EXPECT_EQ(server.requests()[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

// Limiting both numbers to ten years either way keeps later sums with clock times from
// overflowing.
TEST(DeviceAuthorizationTest, NumbersBeyondTheClockAreHeldAtTheLongestLifetime) {
  // Ten years of 366 days.
  constexpr long long kLongest = 316224000;
  struct Case {
    std::string expires_in, interval;
    long long expected_expires_in, expected_interval;
  };
  // The inputs cover a double far outside 64 bits, the largest unsigned 64-bit value, the signed
  // maximum given as a string, and the signed minimum. 600.9 is within range and loses its
  // fraction, giving 600.
  for (const Case& c : {Case{"1e300", "18446744073709551615", kLongest, kLongest},
                        Case{"-1e300", "\"9223372036854775807\"", -kLongest, kLongest},
                        Case{"600.9", "-9223372036854775808", 600, -kLongest}}) {
    SCOPED_TRACE(c.expires_in + " " + c.interval);
    FakeHttpServer server;
    // The numbers are pasted in as raw JSON text, so a case with quotes inside it arrives as a
    // JSON string.
    server.On("POST", "/device/auth",
              FakeResponse{200, R"({"device_code":"dc","expires_in":)" + c.expires_in +
                                    R"(,"interval":)" + c.interval + "}"});
    auto device = RequestDeviceAuthorization(*PlainClient(), server.url() + "/device/auth",
                                             "kubectl-vn", {"openid"});
    ASSERT_TRUE(device) << device.error().message;
    EXPECT_EQ(device->expires_in, c.expected_expires_in);
    EXPECT_EQ(device->interval, c.expected_interval);
  }
}

TEST(DeviceAuthorizationTest, ReportsRefusals) {
  FakeHttpServer server;
  // An OAuth error body is reported by its code and description. The plain-text 502 below has
  // neither, so there the status line and the body are shown.
  server.On("POST", "/device/auth", Refusal("invalid_client", "client not found"));
  server.On("POST", "/plain", FakeResponse{502, "bad gateway", "text/plain"});
  auto refused =
      RequestDeviceAuthorization(*PlainClient(), server.url() + "/device/auth", "x", {"openid"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, R"(oauth2: "invalid_client" "client not found")");
  auto plain = RequestDeviceAuthorization(*PlainClient(), server.url() + "/plain", "x", {"openid"});
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().message,
            "oauth2: cannot fetch token: 502 Bad Gateway\nResponse: bad gateway");
  // An empty address stands for a provider whose discovery document has no such endpoint, and gets
  // a message of its own.
  auto none = RequestDeviceAuthorization(*PlainClient(), "", "x", {"openid"});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "oauth2: the provider has no device authorization endpoint");
}

TEST(PollDeviceTokenTest, WaitsWhilePendingAndSlowsDownWhenAsked) {
  FakeHttpServer server;
  // Pending and slow_down keep the loop going; the fourth answer ends it with a token.
  Script(server, {Refusal("authorization_pending"),
                  Refusal("slow_down"),
                  Refusal("authorization_pending"),
                  {200, R"({"access_token":"at","token_type":"Bearer","refresh_token":"rt",
                           "expires_in":300})"}});
  FakeTime time;
  DeviceAuthorization device{.device_code = "dc", .expires_in = 600, .interval = 2};
  auto token = PollDeviceToken(*PlainClient(), server.url() + "/token", "kubectl-vn",
                               {"openid", "profile", "email"}, device, time.Clock());
  ASSERT_TRUE(token) << token.error().message;
  EXPECT_EQ(token->access_token, "at");
  EXPECT_EQ(token->refresh_token, "rt");
  EXPECT_EQ(token->token_type, "Bearer");
  // The poller sleeps before each request, the first included. The interval starts at 2, slow_down
  // adds 5 to make 7, and the later pending answer leaves it at 7.
  EXPECT_EQ(time.sleeps, (std::vector<long long>{2, 2, 7, 7}));
  ASSERT_TRUE(token->expiry.has_value());
  // The lifetime counts from the moment the token arrives, not from the start of polling: the
  // sleeps add up to 18 seconds, so the expiry is 318 seconds after the start.
  EXPECT_EQ(std::chrono::system_clock::time_point(*token->expiry), time.now + seconds(300));
  ASSERT_EQ(server.requests().size(), 4u);
  EXPECT_EQ(server.requests()[0].body,
            "client_id=kubectl-vn&device_code=dc&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-"
            "type%3Adevice_code&scope=openid+profile+email");
}

TEST(PollDeviceTokenTest, StopsOnOtherAnswersAndAtExpiry) {
  {
    FakeHttpServer server;
    Script(server, {Refusal("authorization_pending"),
                    Refusal("access_denied", "End-User aborted interaction")});
    FakeTime time;
    // The device sets neither a lifetime nor an interval. A missing lifetime must not count as
    // already expired, since the second answer is still reached.
    auto token = PollDeviceToken(*PlainClient(), server.url() + "/token", "c", {},
                                 {.device_code = "dc"}, time.Clock());
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error().message, R"(oauth2: "access_denied" "End-User aborted interaction")");
    EXPECT_EQ(time.sleeps, (std::vector<long long>{5, 5}));  // no interval given: 5 seconds
  }
  {
    FakeHttpServer server;
    // More pending answers than the poller can use, so it is the lifetime that ends the loop and
    // not the script.
    Script(server, std::deque<FakeResponse>(10, Refusal("authorization_pending")));
    FakeTime time;
    // Polls fall at 5 and 10 seconds. The next one would come at 15, past the lifetime of 12, so
    // two requests are sent.
    DeviceAuthorization device{.device_code = "dc", .expires_in = 12, .interval = 5};
    auto token =
        PollDeviceToken(*PlainClient(), server.url() + "/token", "c", {}, device, time.Clock());
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error().message, "the device code expired before the login was completed");
    EXPECT_EQ(server.requests().size(), 2u);
  }
  {
    FakeHttpServer server;
    // A status of 200 is not enough: an answer without access_token is an error.
    Script(server, {{200, R"({"token_type":"Bearer"})"}});
    FakeTime time;
    auto token = PollDeviceToken(*PlainClient(), server.url() + "/token", "c", {},
                                 {.device_code = "dc", .interval = 1}, time.Clock());
    ASSERT_FALSE(token);
    EXPECT_EQ(token.error().message, "oauth2: server response missing access_token");
  }
}

TEST(RefreshTokenTest, UsesTheRefreshGrantAndKeepsAnUnrotatedRefreshToken) {
  auto now =
      std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::year(2030) / 1 / 1));
  struct Case {
    std::string answer;
    std::string refresh_token;
    Expiry expiry;
  };
  const auto second = std::chrono::floor<std::chrono::seconds>(now);
  // A lifetime beyond the clock is held at ten years.
  const auto longest = second + std::chrono::seconds(316224000);
  // The cases pair an answer with the refresh token and expiry to expect. A lifetime given as the
  // string "60" works like a number. Without a refresh_token in the answer the old one is kept, or
  // the login could not be renewed again. A missing or negative lifetime gives no expiry.
  for (const Case& c :
       {Case{R"({"access_token":"new","refresh_token":"rotated","expires_in":"60"})", "rotated",
             second + std::chrono::seconds(60)},
        Case{R"({"access_token":"new"})", "old", std::nullopt},
        Case{R"({"access_token":"new","expires_in":1e300})", "old", longest},
        Case{R"({"access_token":"new","expires_in":18446744073709551615})", "old", longest},
        Case{R"({"access_token":"new","expires_in":-1e300})", "old", std::nullopt}}) {
    SCOPED_TRACE(c.answer);
    // A new server per case keeps the request count at one.
    FakeHttpServer server;
    server.On("POST", "/token", FakeResponse{200, c.answer});
    auto token = RefreshToken(*PlainClient(), server.url() + "/token", "kubectl-vn", "old", now);
    ASSERT_TRUE(token) << token.error().message;
    EXPECT_EQ(token->access_token, "new");
    EXPECT_EQ(token->refresh_token, c.refresh_token);
    EXPECT_EQ(token->expiry, c.expiry);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body,
              "client_id=kubectl-vn&grant_type=refresh_token&refresh_token=old");
  }
  FakeHttpServer server;
  server.On("POST", "/token", Refusal("invalid_grant", "grant request is invalid"));
  auto refused = RefreshToken(*PlainClient(), server.url() + "/token", "c", "old", now);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, R"(oauth2: "invalid_grant" "grant request is invalid")");
  // The server would still answer invalid_grant here, so the different message shows that an empty
  // refresh token is caught without relying on the server's answer.
  auto empty = RefreshToken(*PlainClient(), server.url() + "/token", "c", "", now);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message, "oauth2: token expired and refresh token is not set");
}

}  // namespace
}  // namespace vn::auth
