#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {

/// The plug-in configuration member of an operator-based instance.
inline constexpr char kOperatorBased[] = "  \"operator-based\": true,\n";

/// A fake admin API and a plug-in home initialised for it as a SCRAM user (with
/// `extra_members` in its configuration).
struct Fixture {
  FakeHttpServer server;
  PluginHome home;
  explicit Fixture(const std::string& extra_members = "") {
    home.WriteScramConfig(server.url(), extra_members);
  }
};

/// Writes the plug-in configuration of a SCRAM user whose schema registry is `url`/registry.
inline void WriteRegistryConfig(const PluginHome& home, const std::string& url) {
  home.WriteFile("plugins/varnis/config.json",
                 R"({"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz",)"
                 R"("endpoints":{"api-url":")" +
                     url + R"(","schema-reg-url":")" + url + R"(/registry"}})");
}

/// The requests as "METHOD path?query body" lines.
inline std::vector<std::string> Sent(const FakeHttpServer& server) {
  std::vector<std::string> lines;
  for (const RecordedRequest& request : server.requests()) {
    lines.push_back(request.Line() + (request.body.empty() ? "" : " " + request.body));
  }
  return lines;
}

/// The regular files in `home` besides the plug-in's own, sorted, as paths relative to it: what a
/// command left behind (a leftover temporary file shows here).
inline std::vector<std::string> UserFiles(const PluginHome& home) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.dir())) {
    std::string name = entry.path().lexically_relative(home.dir()).string();
    if (entry.is_regular_file() && !name.starts_with("bin/") && !name.starts_with("plugins/") &&
        name != "config.json") {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// What Failed writes on standard error for `message`.
inline std::string Failure(const std::string& message) { return "FAILED\n" + message + "\n\n"; }

/// Runs `args` (answering `stdin_text`) on a fresh fixture and checks a refusal: exactly `out` and
/// `err` printed, and no request sent.
inline void ExpectRefused(const std::vector<std::string>& args, const std::string& err,
                          const std::string& out = "", const std::string& stdin_text = "") {
  SCOPED_TRACE(::testing::PrintToString(args));
  Fixture f;
  RunResult run = f.home.Run(args, stdin_text);
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err, err);
  EXPECT_TRUE(f.server.requests().empty());
}

}  // namespace vn::testing
