#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/result.h"
#include "vn-sim/cluster_state.h"
#include "vn-sim/router.h"

namespace httplib {
class Server;
struct Response;
class ContentReader;
}  // namespace httplib

namespace vn::sim {

struct ServerOptions {
  RouterOptions router;
  /// PEM certificate and key: both given, the server speaks HTTPS.
  std::string tls_cert;
  std::string tls_key;
  /// Port of the Kubernetes API (HTTPS, with a certificate of the simulator's CA), served when
  /// `router.kube.token` is set; 0: a free port.
  int kube_port = 0;
  /// Receives one line per request ("GET /ui/topics?page=1 200"); none: no log.
  std::function<void(const std::string&)> log;
};

/// The simulated admin API served over HTTP(S) on 127.0.0.1 by a pool of worker threads.
class SimServer {
 public:
  SimServer(ClusterState& state, ServerOptions options);
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  /// Binds 127.0.0.1:`port` (0: a free port chosen by the system); clients may connect as soon
  /// as this returns. Fails when the port is taken or the TLS files cannot be loaded.
  Status Listen(int port);
  int port() const { return port_; }
  /// Port of the Kubernetes API; 0 when it is not served.
  int kube_port() const { return kube_server_ ? kube_port_ : 0; }
  /// "http://127.0.0.1:PORT" (https with TLS).
  std::string url() const;
  /// "https://127.0.0.1:PORT" of the Kubernetes API; empty when it is not served.
  std::string kube_url() const;

  /// Serves until Stop() is called.
  void Serve();
  /// Serves on a background thread; the destructor stops and joins it.
  void Start();
  /// Ends Serve(); callable from any thread, before or while serving.
  void Stop();

 private:
  void Configure(httplib::Server& server, bool kube);
  static void Send(const SimAnswer& answer, httplib::Response& res);
  SimAnswer StreamImport(const httplib::ContentReader& content) const;

  Router router_;
  ServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<httplib::Server> kube_server_;
  int port_ = 0;
  int kube_port_ = 0;
  std::thread thread_;
  std::thread kube_thread_;
  // The server's own stop() does nothing before its loop runs, so a stop that comes first is
  // remembered here and the loop is never entered, or is stopped once it runs.
  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> serving_{false};
  std::atomic<bool> serve_done_{false};
};

}  // namespace vn::sim
