#include "log/sanitize.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vn::trace {
namespace {

TEST(SanitizeTest, HidesSecrets) {
  struct Case {
    std::string_view in, out;
  };
  const Case cases[] = {
      // Authorization and X-Auth* header lines keep their name; the line ending stays.
      {"GET / HTTP/1.1\r\nAuthorization: Basic dXNlcjpwYXNz\r\nAccept: */*\r\n\r\n",
       "GET / HTTP/1.1\r\nAuthorization: [PRIVATE DATA HIDDEN]\r\nAccept: */*\r\n\r\n"},
      {"Authorization: Bearer abc", "Authorization: [PRIVATE DATA HIDDEN]"},
      {"Authorization: \n", "Authorization: [PRIVATE DATA HIDDEN]\n"},
      {"X-Auth-Token: abc\nX-Auth: def\nX-Auth-Refresh-Token: ghi\n",
       "X-Auth-Token: [PRIVATE DATA HIDDEN]\nX-Auth: [PRIVATE DATA HIDDEN]\n"
       "X-Auth-Refresh-Token: [PRIVATE DATA HIDDEN]\n"},
      // Not at the start of a line, no space after the colon, other case: left alone.
      {" Authorization: x\nX-Auth-Token:x\nauthorization: x\nX-Au: x",
       " Authorization: x\nX-Auth-Token:x\nauthorization: x\nX-Au: x"},
      // word=value pairs up to the next "&", any letter case.
      {"user=a&Password=secret&x=1", "user=a&Password=[PRIVATE DATA HIDDEN]&x=1"},
      {"grant_type=refresh&refresh_token=abc",
       "grant_type=refresh&refresh_token=[PRIVATE DATA HIDDEN]"},
      {"apikey=1&PASSCODE=2&token=",
       "apikey=[PRIVATE DATA HIDDEN]&PASSCODE=[PRIVATE DATA HIDDEN]&"
       "token=[PRIVATE DATA HIDDEN]"},
      {"password=abc\r\nNext: 1", "password=[PRIVATE DATA HIDDEN]"},
      {"passwordx=1&tokens=2&pass=3", "passwordx=1&tokens=2&pass=3"},
      {"token=a=b&c=d", "token=[PRIVATE DATA HIDDEN]&c=d"},
      // JSON members with a quoted text value.
      {R"({"password":"s3cret","user":"u"})", R"({"password":"[PRIVATE DATA HIDDEN]","user":"u"})"},
      {R"({"access_token": "abc", "token_type": "Bearer", "refresh_token" : "r"})",
       R"({"access_token":"[PRIVATE DATA HIDDEN]", "token_type": "Bearer", "refresh_token":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"apiKey":"k\"with \\ quote","n":1})", R"({"apiKey":"[PRIVATE DATA HIDDEN]","n":1})"},
      {"{\n  \"userPassword\":\n    \"x\"\n}",
       "{\n  \"userPassword\":\"[PRIVATE DATA HIDDEN]\"\n}"},
      {R"({"my_password":"x","password_hash":"y","Token":""})",
       R"({"my_password":"[PRIVATE DATA HIDDEN]","password_hash":"y","Token":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"password": 12, "token": null, "apikey": ["a"]})",
       R"({"password": 12, "token": null, "apikey": ["a"]})"},
      {R"({"name":"token","value":"v"})", R"({"name":"token","value":"v"})"},
      // Keys as the last "_" part of a name: an API key, a private key.
      {R"({"api_key":"k1","tls_key":"-----BEGIN PRIVATE KEY-----\nMII","Api_KEY":"x"})",
       R"({"api_key":"[PRIVATE DATA HIDDEN]","tls_key":"[PRIVATE DATA HIDDEN]","Api_KEY":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"key":"k","_key":"k","keys":"k","key_id":"k","monkey":"k"})",
       R"({"key":"k","_key":"k","keys":"k","key_id":"k","monkey":"k"})"},
      {R"({"token":"abc)", R"({"token":"abc)"},
      {"", ""},
      {"no secrets here", "no secrets here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Sanitize(c.in), c.out);
  }
}

TEST(SanitizeTest, RulesApplyInOrderOverAWholeDump) {
  std::string dump =
      "POST /oauth/token HTTP/1.1\r\n"
      "Host: idp.example\r\n"
      "Authorization: Basic Y2xpZW50OnNlY3JldA==\r\n"
      "Content-Type: application/json\r\n"
      "\r\n"
      R"({"username":"u","password":"p","scope":"openid"})";
  EXPECT_EQ(Sanitize(dump),
            "POST /oauth/token HTTP/1.1\r\n"
            "Host: idp.example\r\n"
            "Authorization: [PRIVATE DATA HIDDEN]\r\n"
            "Content-Type: application/json\r\n"
            "\r\n"
            R"({"username":"u","password":"[PRIVATE DATA HIDDEN]","scope":"openid"})");
}

// Trace dumps can be tens of megabytes: every rule must stay linear, also on input made to
// defeat a backtracking matcher (about 0.2 s per input on an idle machine).
TEST(SanitizeTest, LinearOnLargeAndHostileInput) {
  constexpr size_t kSize = 20 << 20;
  auto repeat = [&](std::string_view unit) {
    std::string text;
    text.reserve(kSize + unit.size());
    while (text.size() < kSize) text += unit;
    return text;
  };
  const std::string inputs[] = {
      repeat(R"({"name":"topic-1","partitions":3,"replicas":3,"configs":{"retention.ms":"1"}},)"),
      repeat("Authorization: x\nX-Auth-Token: y\nX-Authxxxxxxxxxxxxxxxxxxxxxxxx\n"),
      repeat("token=password=apikey="),
      repeat(R"("password":"\")"),
      repeat(R"("tokentokentokentokentokentokentokentoken_)"),
      repeat("\"\"\"\"\"\"\"\""),
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 40));
    auto start = std::chrono::steady_clock::now();
    std::string out = Sanitize(input);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A quadratic pass would take hours; the bound leaves room for a busy machine.
    EXPECT_LT(seconds, 10.0);
    EXPECT_GT(out.size(), 0u);
  }
}

}  // namespace
}  // namespace vn::trace
