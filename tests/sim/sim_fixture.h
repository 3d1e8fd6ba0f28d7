#pragma once

#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "vn-sim/cluster_state.h"
#include "vn-sim/sim_server.h"

namespace vn::sim::testing {

inline constexpr int64_t kNow = 1'717'243'200'000;  // 2024-06-01T12:00:00Z
inline constexpr char kUser[] = "demo";
inline constexpr char kPassword[] = "pa:ss word";  // a colon and a blank must survive Basic auth

/// What one request got back.
struct Reply {
  int status = 0;
  std::string body;
  httplib::Headers headers;

  nlohmann::json json() const { return nlohmann::json::parse(body); }
  std::string header(const std::string& name) const;
  /// The `message` of an error body (empty when there is none).
  std::string message() const;
};

/// A running simulator on a free port of 127.0.0.1 over a small cluster: the seed's brokers,
/// internal topics, groups and ACLs with three business topics (orders, orders.dlq,
/// orders-enriched), plus a topic "events" and groups "idle" and "busy" with known offsets.
class SimFixture {
 public:
  /// `configure` may change the router's settings before the server starts.
  explicit SimFixture(const std::function<void(RouterOptions&)>& configure = {});
  ~SimFixture();

  std::string url() const { return server_.url(); }
  int port() const { return server_.port(); }
  ClusterState& state() { return state_; }

  /// Requests with the right credentials.
  Reply Get(const std::string& path);
  Reply Send(const std::string& method, const std::string& path, const std::string& body = "");
  /// Requests with the given Authorization header (none when empty).
  Reply GetWithAuthorization(const std::string& path, const std::string& authorization);

 private:
  ClusterState state_;
  SimServer server_;

 public:
  /// The server itself (its Kubernetes API address, for one).
  const SimServer& server() const { return server_; }
};

}  // namespace vn::sim::testing
