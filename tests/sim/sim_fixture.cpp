/*
 * Runs a simulator inside the test process and talks to it over real HTTP. The constructor builds
 * a small cluster, hands it to the server and starts listening, so a test can send requests at
 * once. Each request opens its own client, and its result is turned into a Reply whatever the
 * status.
 */
#include "sim/sim_fixture.h"

#include <stdexcept>

#include "core/base64.h"
#include "vn-sim/seed.h"

namespace vn::sim::testing {

namespace {

// The seed is built for the fixed time kNow, so its contents do not depend on when the tests run.
ClusterData SmallCluster() {
  ClusterData data = BuildSeedCluster({.topic_count = 3, .now_ms = kNow});
  Topic events;
  events.name = "events";
  events.replication_factor = 3;
  events.partitions = {{0, 0, {0, 1, 2}, {0, 1, 2}, 10, 110}, {1, 1, {1, 2, 0}, {1, 2}, 0, 50}};
  events.configs = {{"min.insync.replicas", "2"}};
  data.topics["events"] = events;
  // Partition 0 of events ends at 110 and partition 1 at 50, so idle is behind by 50 and 0, and
  // busy, at 100 on partition 0, by 10.
  Group idle{"idle", "Empty", {}, {{{"events", 0}, 60}, {{"events", 1}, 50}}};
  data.groups["idle"] = idle;
  Group busy{"busy",
             "Stable",
             {{"consumer-busy-1-abc", "consumer-busy-1", "/10.0.0.7", {{"events", 0}}}},
             {{{"events", 0}, 100}}};
  data.groups["busy"] = busy;
  return data;
}

Reply ToReply(const httplib::Result& result) {
  // Throws only when no HTTP answer arrived. An error status such as 404 is returned as a normal
  // reply for the test to check.
  if (!result) throw std::runtime_error("request failed: " + httplib::to_string(result.error()));
  return {result->status, result->body, result->headers};
}

std::string BasicHeader() { return "Basic " + Base64Encode(std::string(kUser) + ":" + kPassword); }

}  // namespace

std::string Reply::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? "" : it->second;
}

std::string Reply::message() const {
  // Parsing without exceptions turns a body that is not JSON into a discarded value, which is no
  // object, so the result is empty.
  auto parsed = nlohmann::json::parse(body, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("message")) return "";
  return parsed["message"].get<std::string>();
}

namespace {
ServerOptions Configured(const std::function<void(RouterOptions&)>& configure) {
  ServerOptions options{.router = {{kUser, kPassword}, 50}};
  // Runs after the defaults are set, so a test can override them. An empty function is skipped,
  // since calling it would throw.
  if (configure) configure(options.router);
  return options;
}
}  // namespace

SimFixture::SimFixture(const std::function<void(RouterOptions&)>& configure)
    : state_(SmallCluster()), server_(state_, Configured(configure)) {
  // Port 0 lets the system choose a free port, so fixtures can run side by side. Listening comes
  // before Start, and a failure throws rather than leaving a fixture without a server.
  if (auto listening = server_.Listen(0); !listening)
    throw std::runtime_error(listening.error().message);
  server_.Start();
}

SimFixture::~SimFixture() = default;

Reply SimFixture::Get(const std::string& path) { return GetWithAuthorization(path, BasicHeader()); }

Reply SimFixture::GetWithAuthorization(const std::string& path, const std::string& authorization) {
  httplib::Client client("127.0.0.1", port());
  httplib::Headers headers;
  if (!authorization.empty()) headers.emplace("Authorization", authorization);
  return ToReply(client.Get(path, headers));
}

Reply SimFixture::Send(const std::string& method, const std::string& path,
                       const std::string& body) {
  httplib::Client client("127.0.0.1", port());
  httplib::Headers headers = {{"Authorization", BasicHeader()}};
  const char* type = "application/json";
  // A GET ignores the body argument; the other methods send it as JSON, DELETE included.
  if (method == "GET") return ToReply(client.Get(path, headers));
  if (method == "POST") return ToReply(client.Post(path, headers, body, type));
  if (method == "PUT") return ToReply(client.Put(path, headers, body, type));
  if (method == "PATCH") return ToReply(client.Patch(path, headers, body, type));
  if (method == "DELETE") return ToReply(client.Delete(path, headers, body, type));
  throw std::runtime_error("unsupported method " + method);
}

}  // namespace vn::sim::testing
