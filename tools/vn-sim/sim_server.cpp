/*
 * Puts the simulator's router behind an HTTP or HTTPS server bound to the loopback address. Listen
 * must succeed first: it picks the plain or TLS server, installs the handlers and then binds.
 * Serve or Start then runs the accept loop, and Stop ends it. Each request is copied into a
 * SimRequest, answered by the router and copied back, so the HTTP library's types stay on this
 * side. Three atomics settle the race between Serve and a Stop from another thread.
 */
#include "vn-sim/sim_server.h"

#include <httplib.h>

#include <chrono>
#include <mutex>

#include "core/strings.h"

namespace vn::sim {

namespace {

// Request bodies of the admin API are small; this keeps a careless or hostile client from
// making the simulator buffer without end.
constexpr size_t kMaxBodyBytes = 1 << 20;

// A Host header is echoed into `Link` addresses only when it is a plain host[:port].
bool PlainAuthority(const std::string& host) {
  // "localhost:8080" and "[::1]:80" pass, while a slash, '@', space or an absent header fails and
  // makes the caller use its own loopback address.
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

std::string StatusText(int status) {
  switch (status) {
    case 400:
      return "The request is malformed.";
    case 404:
      return "Not found.";
    case 413:
      return "The request body is too large.";
    case 414:
      return "The request address is too long.";
    default:
      return "The request failed with status " + std::to_string(status) + ".";
  }
}

}  // namespace

// router_ is declared before options_, so it reads options.router before the move empties the
// options; swapping the two members would break this.
SimServer::SimServer(ClusterState& state, ServerOptions options)
    : router_(state, options.router), options_(std::move(options)) {}

// A std::thread destroyed while joinable ends the program, and the loop uses this object, so the
// thread must finish first.
SimServer::~SimServer() {
  Stop();
  if (thread_.joinable()) thread_.join();
}

std::string SimServer::url() const {
  return std::string(options_.tls_cert.empty() ? "http" : "https") +
         "://127.0.0.1:" + std::to_string(port_);
}

Status SimServer::Listen(int port) {
  if (options_.tls_cert.empty() != options_.tls_key.empty())
    return Fail("TLS needs both a certificate and a key.");
  if (options_.tls_cert.empty()) {
    server_ = std::make_unique<httplib::Server>();
  } else {
    auto tls =
        std::make_unique<httplib::SSLServer>(options_.tls_cert.c_str(), options_.tls_key.c_str());
    if (!tls->is_valid())
      return Fail("cannot load the TLS certificate '" + options_.tls_cert + "' and key '" +
                  options_.tls_key + "'");
    server_ = std::move(tls);
  }
  // Must come before binding, since the socket options apply when the socket is created.
  Configure();
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return Fail("cannot listen on 127.0.0.1");
  } else {
    if (!server_->bind_to_port("127.0.0.1", port))
      return Fail("cannot listen on 127.0.0.1:" + std::to_string(port) +
                  " (is the port taken? --port 0 picks a free one)");
    port_ = port;
  }
  return {};
}

void SimServer::Configure() {
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    SimRequest request;
    request.method = req.method;
    std::string target = req.target.empty() ? req.path : req.target;
    // The raw target keeps percent escapes, so an escaped slash does not split a path segment; the
    // query is cut off here and travels in params.
    request.path = target.substr(0, target.find('?'));
    for (const auto& [key, value] : req.params) request.params.emplace(key, value);
    request.body = req.body;
    request.authorization = req.get_header_value("Authorization");
    // Header names ignore case in HTTP; lower case gives the router one spelling to look up.
    for (const auto& [key, value] : req.headers) request.headers.emplace(ToLower(key), value);
    std::string host = req.get_header_value("Host");
    if (!PlainAuthority(host)) host = "127.0.0.1:" + std::to_string(port_);
    request.base_url = std::string(options_.tls_cert.empty() ? "http" : "https") + "://" + host;

    SimAnswer answer = router_.Handle(request);
    res.status = answer.status;
    for (const auto& [key, value] : answer.headers) res.set_header(key, value);
    if (!answer.body.empty()) res.set_content(answer.body, answer.content_type);
  };
  server_->Get(".*", handle);
  server_->Post(".*", handle);
  server_->Put(".*", handle);
  server_->Patch(".*", handle);
  server_->Delete(".*", handle);
  server_->Options(".*", handle);
  server_->set_payload_max_length(kMaxBodyBytes);
  // The library's default adds SO_REUSEPORT, with which a second server binds a taken port and
  // silently shares its connections; a taken port must be an error here.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // What the library refuses by itself (bad request line, body too large) still gets the
  // admin API's error body.
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Also runs for error statuses the router chose, whose own body must stay.
    if (!res.body.empty()) return;
    Json body = Json::object();
    body["message"] = StatusText(res.status);
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
  });
  server_->set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"message":"Internal error."})", "application/json");
      });
  if (options_.log) {
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      std::string target = req.target.empty() ? req.path : req.target;
      options_.log(req.method + " " + target + " " + std::to_string(res.status));
    });
  }
}

void SimServer::Serve() {
  // Set before stop_requested_ is read: either this thread sees the request to stop, or Stop sees
  // serving_ and waits for the loop to run.
  serving_ = true;
  if (server_ && !stop_requested_) server_->listen_after_bind();
  serve_done_ = true;
}

void SimServer::Start() {
  thread_ = std::thread([this] { Serve(); });
}

void SimServer::Stop() {
  stop_requested_ = true;
  if (!server_) return;
  // Covers the gap between serving_ being set and the loop running, when stop() would have no
  // effect: it polls until the loop runs or Serve is done.
  while (serving_ && !serve_done_) {
    if (server_->is_running()) {
      server_->stop();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace vn::sim
