#include "rest/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "core/strings.h"
#include "rest/curl_library.h"
#include "rest/proxy.h"

namespace vn::rest {

namespace {

struct EasyDeleter {
  const CurlLibrary* curl;
  void operator()(CURL* handle) const { curl->easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter {
  const CurlLibrary* curl;
  void operator()(curl_slist* list) const { curl->slist_free_all(list); }
};

// Owns a header list; Append keeps the list whole when libcurl cannot grow it.
class Slist {
 public:
  explicit Slist(const CurlLibrary& curl) : list_(nullptr, SlistDeleter{&curl}) {}
  bool Append(const std::string& line) {
    curl_slist* grown = list_.get_deleter().curl->slist_append(list_.get(), line.c_str());
    if (grown == nullptr) return false;
    list_.release();
    list_.reset(grown);
    return true;
  }
  curl_slist* get() const { return list_.get(); }

 private:
  std::unique_ptr<curl_slist, SlistDeleter> list_;
};

// One handle for the process: reusing it keeps its connections alive, so the requests of one
// command share a connection. curl_easy_reset clears the options but keeps the connection pool
// and the TLS session cache.
struct SharedHandle {
  explicit SharedHandle(const CurlLibrary& curl)
      : curl(curl), handle(curl.easy_init(), EasyDeleter{&curl}) {}
  const CurlLibrary& curl;
  std::mutex mu;
  EasyHandle handle;
};

// The shared handle, or why libcurl cannot be used.
Result<SharedHandle*> Shared() {
  // Never destroyed: the process may end while another static still refers to it.
  static const Result<SharedHandle*> shared = []() -> Result<SharedHandle*> {
    auto curl = LoadCurl();
    if (!curl) return Fail(curl.error());
    return new SharedHandle(**curl);
  }();
  return shared;
}

// Bodies larger than this are not reserved up front, whatever Content-Length claims.
constexpr curl_off_t kMaxReserve = 256 << 20;

struct Exchange {
  Response response;
  bool headers_done = false;
  std::string callback_error;
};

std::string_view TrimLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  size_t bytes = size * count;
  try {
    std::string_view line = TrimLine(std::string_view(data, bytes));
    Response& response = exchange->response;
    if (line.starts_with("HTTP/")) {
      // A new status line: an earlier block belonged to a redirect or an interim answer.
      response.header.clear();
      response.body.clear();
      exchange->headers_done = false;
      size_t space = line.find(' ');
      response.status_code =
          space == std::string_view::npos
              ? 0
              : static_cast<int>(ParseInt(TrimSpace(line.substr(space + 1, 3))).value_or(0));
    } else if (line.empty()) {
      if (response.status_code >= 200) {
        exchange->headers_done = true;
        // One allocation for the whole body when its length is announced.
        auto length = ParseInt(HeaderGet(response.header, "Content-Length"));
        if (length && *length > 0) {
          response.body.reserve(static_cast<size_t>(std::min<long long>(*length, kMaxReserve)));
        }
      }
    } else if ((line.front() == ' ' || line.front() == '\t') && !response.header.empty()) {
      // Folded continuation of the previous field: nothing tells which one, so it is dropped.
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
      std::string name = CanonicalHeaderKey(TrimSpace(line.substr(0, colon)));
      response.header[name].emplace_back(TrimSpace(line.substr(colon + 1)));
    }
  } catch (const std::exception& e) {
    exchange->callback_error = e.what();
    return 0;
  }
  return bytes;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  size_t bytes = size * count;
  try {
    exchange->response.body.append(data, bytes);
  } catch (const std::exception& e) {
    exchange->callback_error = e.what();
    return 0;
  }
  return bytes;
}

// "GET" -> "Get": the form errors of HTTP clients usually name the method in.
std::string MethodWord(std::string_view method) {
  std::string word = ToLower(method);
  if (!word.empty()) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

Error RequestError(const HttpRequest& request, const std::string& detail) {
  return Error(MethodWord(request.method) + " \"" + request.url + "\": " + detail);
}

bool IsDecodedEncoding(std::string_view encoding) {
  std::string lowered = ToLower(TrimSpace(encoding));
  return lowered == "gzip" || lowered == "x-gzip" || lowered == "deflate" || lowered == "br" ||
         lowered == "zstd";
}

class OptionSetter {
 public:
  OptionSetter(const CurlLibrary& curl, CURL* handle) : curl_(curl), handle_(handle) {}
  template <typename T>
  void operator()(CURLoption option, T value) {
    CURLcode code = curl_.easy_setopt(handle_, option, value);
    if (code != CURLE_OK && first_error_ == CURLE_OK) first_error_ = code;
  }
  CURLcode first_error() const { return first_error_; }

 private:
  const CurlLibrary& curl_;
  CURL* handle_;
  CURLcode first_error_ = CURLE_OK;
};

void SetBlob(OptionSetter& set, CURLoption option, const std::string& pem) {
  curl_blob blob{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
  set(option, &blob);
}

}  // namespace

void CloseIdleConnections() {
  auto shared = Shared();
  if (!shared) return;
  std::lock_guard lock((*shared)->mu);
  (*shared)->handle.reset((*shared)->curl.easy_init());
}

Result<Response> CurlTransport::RoundTrip(const HttpRequest& request) {
  std::string proxy;
  if (options_.proxy) {
    proxy = *options_.proxy;
  } else {
    auto chosen = ProxyForUrl(request.url,
                              options_.environment ? *options_.environment : ProcessEnvironment());
    if (!chosen) return Fail(RequestError(request, chosen.error().message));
    proxy = std::move(*chosen);
  }

  auto loaded = Shared();
  if (!loaded) return Fail(RequestError(request, loaded.error().message));
  SharedHandle* shared = *loaded;
  const CurlLibrary& curl = shared->curl;
  Slist headers(curl);
  bool has_expect = false;
  for (const auto& [name, values] : request.header) {
    has_expect = has_expect || name == "Expect";
    for (const std::string& value : values) {
      // A line break would end the header and start another (a value from a file or a flag
      // must not add headers of its own).
      if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        return Fail(RequestError(request, "invalid header field value for \"" + name + "\""));
      }
      // "Name:" would remove the header; "Name;" sends it with an empty value.
      if (!headers.Append(value.empty() ? name + ";" : name + ": " + value)) {
        return Fail(RequestError(request, "out of memory"));
      }
    }
  }
  // No "Expect: 100-continue" round trip before large bodies.
  if (!has_expect && !headers.Append("Expect:")) {
    return Fail(RequestError(request, "out of memory"));
  }

  std::lock_guard lock(shared->mu);
  CURL* handle = shared->handle.get();
  if (handle == nullptr) return Fail(RequestError(request, "cannot create a curl handle"));
  curl.easy_reset(handle);

  Exchange exchange;
  char error_buffer[CURL_ERROR_SIZE] = {};
  OptionSetter set(curl, handle);
  set(CURLOPT_URL, request.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ERRORBUFFER, error_buffer);
  // gzip only: cheap for servers to produce, and libcurl inflates it transparently.
  set(CURLOPT_ACCEPT_ENCODING, "gzip");
  set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_HEADERFUNCTION, OnHeader);
  set(CURLOPT_HEADERDATA, &exchange);
  set(CURLOPT_WRITEFUNCTION, OnBody);
  set(CURLOPT_WRITEDATA, &exchange);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_TIMEOUT_MS, options_.timeout_seconds > 0 ? options_.timeout_seconds * 1000L : 0L);

  // The proxy was decided above; an empty one (and an empty NO_PROXY) keeps libcurl from
  // consulting the environment itself.
  set(CURLOPT_PROXY, proxy.c_str());
  set(CURLOPT_NOPROXY, "");

  const std::string& method = request.method;
  bool sends_body =
      request.body.has_value() || method == "POST" || method == "PUT" || method == "PATCH";
  if (sends_body) {
    const std::string empty;
    const std::string& body = request.body ? *request.body : empty;
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    set(CURLOPT_POSTFIELDS, body.data());
    if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  if (!options_.ca_pem.empty()) {
    SetBlob(set, CURLOPT_CAINFO_BLOB, options_.ca_pem);
    set(CURLOPT_CAPATH, static_cast<char*>(nullptr));
  } else if (!options_.ca_file.empty()) {
    set(CURLOPT_CAINFO, options_.ca_file.c_str());
    set(CURLOPT_CAPATH, static_cast<char*>(nullptr));
  }
  if (!options_.cert_pem.empty()) {
    SetBlob(set, CURLOPT_SSLCERT_BLOB, options_.cert_pem);
    set(CURLOPT_SSLCERTTYPE, "PEM");
  } else if (!options_.cert_file.empty()) {
    set(CURLOPT_SSLCERT, options_.cert_file.c_str());
  }
  if (!options_.key_pem.empty()) {
    SetBlob(set, CURLOPT_SSLKEY_BLOB, options_.key_pem);
    set(CURLOPT_SSLKEYTYPE, "PEM");
  } else if (!options_.key_file.empty()) {
    set(CURLOPT_SSLKEY, options_.key_file.c_str());
  }
  set(CURLOPT_SSL_VERIFYPEER, options_.insecure_skip_verify ? 0L : 1L);
  set(CURLOPT_SSL_VERIFYHOST, options_.insecure_skip_verify ? 0L : 2L);

  if (set.first_error() != CURLE_OK) {
    return Fail(RequestError(request, curl.easy_strerror(set.first_error())));
  }

  CURLcode code = curl.easy_perform(handle);
  // Nothing of this exchange may outlive it in the shared handle.
  curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
  curl.easy_setopt(handle, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));

  std::string detail;
  if (code != CURLE_OK) {
    detail = !exchange.callback_error.empty() ? exchange.callback_error
             : error_buffer[0] != '\0'        ? std::string(error_buffer)
                                              : std::string(curl.easy_strerror(code));
  }
  if (code != CURLE_OK && !exchange.headers_done) return Fail(RequestError(request, detail));

  Response& response = exchange.response;
  long status = 0;
  if (curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0) {
    response.status_code = static_cast<int>(status);
  }
  // libcurl has decoded a compressed body: its length and coding no longer describe it.
  if (auto it = response.header.find("Content-Encoding");
      it != response.header.end() && !it->second.empty() && IsDecodedEncoding(it->second.front())) {
    response.header.erase(it);
    response.header.erase("Content-Length");
  }
  if (code != CURLE_OK) response.body_error = RequestError(request, detail);
  return std::move(response);
}

}  // namespace vn::rest
