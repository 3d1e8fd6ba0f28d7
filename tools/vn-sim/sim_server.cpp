#include "vn-sim/sim_server.h"

#include <fcntl.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "core/strings.h"
#include "vn-sim/certificates.h"

namespace vn::sim {

namespace {

// Request bodies of the admin API are small; this keeps a careless or hostile client from
// making the simulator buffer without end.
constexpr size_t kMaxBodyBytes = 1 << 20;
// A schema archive goes to a file as it arrives, up to this size.
constexpr size_t kMaxImportBytes = size_t{4} << 30;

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

void SimServer::Send(const SimAnswer& answer, httplib::Response& res) {
  res.status = answer.status;
  for (const auto& [key, value] : answer.headers) res.set_header(key, value);
  if (!answer.body.empty()) res.set_content(answer.body, answer.content_type);
}

// The archive goes to a temporary file that no name reaches (unlinked at once, so nothing is
// left behind however the simulator ends), and the registry reads it from there.
SimAnswer SimServer::StreamImport(const httplib::ContentReader& content) const {
  std::string path = (std::filesystem::temp_directory_path() / "vn-sim-import-XXXXXX").string();
  int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0)
    return MessageAnswer(500, std::string("Cannot keep the archive: ") + std::strerror(errno));
  ::unlink(path.c_str());
  int write_error = 0;
  size_t received = 0;
  bool read = content([&](const char* data, size_t size) {
    received += size;
    while (size > 0) {
      ssize_t n = ::write(fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        write_error = n < 0 ? errno : ENOSPC;
        return false;
      }
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  });
  if (write_error != 0) {
    ::close(fd);
    return MessageAnswer(507,
                         std::string("Cannot keep the archive: ") + std::strerror(write_error));
  }
  if (!read) {
    ::close(fd);
    return MessageAnswer(
        received >= kMaxImportBytes ? 413 : 400,
        received >= kMaxImportBytes ? StatusText(413) : "The archive did not arrive whole.");
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return MessageAnswer(500, "Cannot read the archive back.");
  }
  return router_.ImportArchive(fd);
}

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

std::string SimServer::kube_url() const {
  return kube_server_ ? "https://127.0.0.1:" + std::to_string(kube_port_) : "";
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
  Configure(*server_, false);
  if (!options_.router.kube.token.empty()) {
    TlsIdentity identity = IssueServerIdentity();
    BIO* cert_bio =
        BIO_new_mem_buf(identity.cert_pem.data(), static_cast<int>(identity.cert_pem.size()));
    BIO* key_bio =
        BIO_new_mem_buf(identity.key_pem.data(), static_cast<int>(identity.key_pem.size()));
    X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
    BIO_free(cert_bio);
    BIO_free(key_bio);
    if (cert != nullptr && key != nullptr)
      kube_server_ = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!kube_server_ || !kube_server_->is_valid())
      return Fail("cannot set up TLS for the Kubernetes API");
    Configure(*kube_server_, true);
    kube_port_ =
        options_.kube_port == 0
            ? kube_server_->bind_to_any_port("127.0.0.1")
            : (kube_server_->bind_to_port("127.0.0.1", options_.kube_port) ? options_.kube_port
                                                                           : -1);
    if (kube_port_ <= 0)
      return Fail(
          "cannot listen on 127.0.0.1" +
          (options_.kube_port == 0 ? std::string() : ":" + std::to_string(options_.kube_port)) +
          " for the Kubernetes API");
  }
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

void SimServer::Configure(httplib::Server& server, bool kube) {
  auto to_request = [this, kube](const httplib::Request& req) {
    SimRequest request;
    request.method = req.method;
    std::string target = req.target.empty() ? req.path : req.target;
    request.path = target.substr(0, target.find('?'));
    for (const auto& [key, value] : req.params) request.params.emplace(key, value);
    request.body = req.body;
    request.authorization = req.get_header_value("Authorization");
    for (const auto& [key, value] : req.headers) request.headers.emplace(ToLower(key), value);
    std::string host = req.get_header_value("Host");
    if (!PlainAuthority(host)) host = "127.0.0.1:" + std::to_string(port_);
    request.base_url = std::string(options_.tls_cert.empty() ? "http" : "https") + "://" + host;
    // The Kubernetes API names the admin API's addresses, not its own.
    if (kube) request.base_url = url();
    return request;
  };
  auto answer_with = [this, kube](const SimRequest& request, httplib::Response& res) {
    SimAnswer answer = kube ? router_.HandleKube(request) : router_.Handle(request);
    Send(answer, res);
  };
  auto handle = [to_request, answer_with](const httplib::Request& req, httplib::Response& res) {
    answer_with(to_request(req), res);
  };
  // A body is read here, as it arrives: an import's archive into a file, any other up to the
  // size an admin API request has.
  auto handle_body = [this, kube, to_request, answer_with](const httplib::Request& req,
                                                           httplib::Response& res,
                                                           const httplib::ContentReader& content) {
    SimRequest request = to_request(req);
    if (!kube && router_.IsImport(request)) {
      if (auto refusal = router_.Refusal(request)) return Send(*refusal, res);
      std::optional<long long> declared = ParseInt(req.get_header_value("Content-Length"));
      if (declared && static_cast<unsigned long long>(*declared) > kMaxImportBytes)
        return Send(MessageAnswer(413, StatusText(413)), res);
      return Send(StreamImport(content), res);
    }
    bool too_large = false;
    content([&](const char* data, size_t size) {
      if (request.body.size() + size > kMaxBodyBytes) {
        too_large = true;
        return false;
      }
      request.body.append(data, size);
      return true;
    });
    if (too_large) return Send(MessageAnswer(413, StatusText(413)), res);
    answer_with(request, res);
  };
  server.Get(".*", handle);
  server.Post(".*", handle_body);
  server.Put(".*", handle_body);
  server.Patch(".*", handle_body);
  server.Delete(".*", handle_body);
  server.Options(".*", handle);
  // Bodies are limited by the handlers above; the library's own limit is the import's.
  server.set_payload_max_length(kMaxImportBytes);
  // The library's default adds SO_REUSEPORT, with which a second server binds a taken port and
  // silently shares its connections; a taken port must be an error here.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // What the library refuses by itself (bad request line, body too large) still gets the
  // admin API's error body.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    Json body = Json::object();
    body["message"] = StatusText(res.status);
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"message":"Internal error."})", "application/json");
      });
  if (options_.log) {
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      std::string target = req.target.empty() ? req.path : req.target;
      options_.log(req.method + " " + target + " " + std::to_string(res.status));
    });
  }
}

void SimServer::Serve() {
  serving_ = true;
  std::atomic<bool> kube_done{false};
  if (kube_server_ && !stop_requested_) {
    kube_thread_ = std::thread([this, &kube_done] {
      kube_server_->listen_after_bind();
      kube_done = true;
    });
  }
  if (server_ && !stop_requested_) server_->listen_after_bind();
  // The admin API ended (stopped, or it could not listen): the Kubernetes API ends with it.
  if (kube_thread_.joinable()) {
    while (!kube_done && !kube_server_->is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kube_server_->stop();
    kube_thread_.join();
  }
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
