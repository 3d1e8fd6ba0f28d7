#pragma once

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "fakes/fake_http_server.h"

namespace vn::testing {

/// A fake admin API and a plug-in home initialised for it as a SCRAM user.
struct Fixture {
  FakeHttpServer server;
  PluginHome home;
  Fixture() { home.WriteScramConfig(server.url()); }
};

/// The requests as "METHOD path?query body" lines.
inline std::vector<std::string> Sent(const FakeHttpServer& server) {
  std::vector<std::string> lines;
  for (const RecordedRequest& request : server.requests()) {
    lines.push_back(request.Line() + (request.body.empty() ? "" : " " + request.body));
  }
  return lines;
}

/// What Failed writes on standard error for `message`.
inline std::string Failure(const std::string& message) { return "FAILED\n" + message + "\n\n"; }

}  // namespace vn::testing
