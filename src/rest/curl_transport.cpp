#include "rest/curl_transport.h"

#include <curl/curl.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/files.h"
#include "core/strings.h"
#include "i18n/i18n.h"
#include "rest/curl_library.h"
#include "rest/limits.h"
#include "rest/proxy.h"
#include "rest/transfer_observer.h"
#include "rest/trust.h"
#include "rest/url_text.h"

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

// What the requests of one process share: the connections (so the requests of one command share
// a connection), the TLS sessions and the name lookups. Each request has a handle of its own: a
// reused handle keeps a pointer to the last answer's last header after freeing it, and libcurl
// 7.88 follows it when the next answer's first header line is a continuation (a hostile server
// could make it write to freed memory).
struct SharedHandle {
  explicit SharedHandle(const CurlLibrary& curl) : curl(curl) { Reset(); }
  // Drops every connection kept; no request may be running.
  void Reset() {
    if (share != nullptr) curl.share_cleanup(share);
    share = curl.share_init();
    if (share == nullptr) return;
    for (curl_lock_data data :
         {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS}) {
      curl.share_setopt(share, CURLSHOPT_SHARE, data);
    }
  }
  const CurlLibrary& curl;
  std::mutex mu;  // one request at a time, so the share needs no lock functions
  CURLSH* share = nullptr;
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

// The receive buffer of an answer streamed to a sink.
constexpr long kStreamBufferSize = 256 << 10;

// Bodies larger than this are not reserved up front, whatever Content-Length claims.
constexpr curl_off_t kMaxReserve = 256 << 20;

struct Exchange {
  Response response;
  bool headers_done = false;
  // The name of the last header field read, which a folded line continues.
  std::string last_field;
  std::string callback_error;
  // Bytes of a successful answer's body that may be held in memory.
  std::uint64_t answer_limit = 0;
  // A successful answer's body goes to the request's sink instead of memory.
  const BodySink* sink = nullptr;
  bool streaming = false;
  // A streamed request body and how much of it has gone out.
  const BodySource* source = nullptr;
  long long sent = 0;
};

// A body of many megabytes is written page by page as it arrives, and each new 4 KiB page is a
// fault: 3,000 of them for a 13 MB answer, more time than receiving it. The whole 2 MiB blocks
// inside a large reserved body are asked for as huge pages instead (a hint: where the kernel
// does not take it, nothing changes).
void AdviseHugePages(std::string& body) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (body.capacity() < 2 * kHugePage) return;
  auto start = reinterpret_cast<std::uintptr_t>(body.data());
  std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  std::uintptr_t end = (start + body.capacity()) & ~(kHugePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)body;
#endif
}

std::string_view TrimLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The one length the Content-Length fields of an answer give (none without them). Values that
// differ (also within one field, "0, 12") or one that is not a number make the framing of the
// answer unknown, and whoever reads it as one length or the other is misled: the error then
// holds the values, quoted and joined. The same length repeated is that length.
Result<std::optional<long long>> ContentLength(const Header& header) {
  auto it = header.find("Content-Length");
  if (it == header.end()) return std::optional<long long>();
  std::optional<long long> length;
  bool clear = true;
  for (const std::string& value : it->second) {
    for (const std::string& element : Split(value, ",")) {
      std::string_view digits = TrimSpace(element);
      auto parsed = ParseInt(digits);
      bool number = !digits.empty() && digits.find_first_not_of("0123456789") == digits.npos &&
                    parsed.has_value();
      if (!number || (length && *length != *parsed)) clear = false;
      if (number && !length) length = parsed;
    }
  }
  if (clear && length) return length;
  std::string shown;
  for (const std::string& value : it->second) {
    shown += (shown.empty() ? "\"" : ", \"") + value + "\"";
  }
  return Fail(shown);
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
      exchange->streaming = false;
      exchange->last_field.clear();
      size_t space = line.find(' ');
      response.status_code =
          space == std::string_view::npos
              ? 0
              : static_cast<int>(ParseInt(TrimSpace(line.substr(space + 1, 3))).value_or(0));
    } else if (line.empty()) {
      if (response.status_code >= 200) {
        auto length = ContentLength(response.header);
        if (!length) {
          exchange->callback_error =
              T("ANSWER_LENGTH_UNCLEAR", {{"Lengths", length.error().message}});
          return 0;
        }
        // Readers of the header see the one length, however often it was repeated.
        if (*length) response.header["Content-Length"] = {std::to_string(**length)};
        exchange->headers_done = true;
        exchange->streaming = exchange->sink != nullptr && response.status_code <= 299;
        if (exchange->streaming) return bytes;
        // One allocation for the whole body when its length is announced.
        if (*length && **length > 0) {
          auto most = std::min<std::uint64_t>(kMaxReserve, exchange->answer_limit);
          response.body.reserve(static_cast<size_t>(std::min<std::uint64_t>(**length, most)));
          AdviseHugePages(response.body);
        }
      }
    } else if ((line.front() == ' ' || line.front() == '\t') && !response.header.empty()) {
      // Folded continuation of the previous field. Only a length is worth keeping it for: "0"
      // continued by "12" is no length at all.
      if (exchange->last_field == "Content-Length") {
        response.header["Content-Length"].back() += " " + std::string(TrimSpace(line));
      }
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
      std::string name = CanonicalHeaderKey(TrimSpace(line.substr(0, colon)));
      response.header[name].emplace_back(TrimSpace(line.substr(colon + 1)));
      exchange->last_field = std::move(name);
    }
  } catch (const std::exception& e) {
    exchange->callback_error = e.what();
    return 0;
  }
  return bytes;
}

// Makes room in `body` for `bytes` more, within `limit` (which the caller has checked). Doubling
// the buffer copies it while both are held: just below the limit that costs twice the limit.
// Past kDoublingEnd the buffer is taken to the limit at once instead, which costs address space
// but no memory until it is written, so the peak stays near what is received.
constexpr std::uint64_t kDoublingEnd = 64 << 20;

void GrowFor(std::string& body, std::size_t bytes, std::uint64_t limit) {
  std::uint64_t needed = std::uint64_t{body.size()} + bytes;
  if (needed <= body.capacity()) return;
  std::uint64_t doubled = std::max<std::uint64_t>(needed, 2 * std::uint64_t{body.capacity()});
  if (doubled <= kDoublingEnd) {
    body.reserve(static_cast<std::size_t>(doubled));
    return;
  }
  try {
    body.reserve(static_cast<std::size_t>(std::max(needed, limit)));
  } catch (const std::bad_alloc&) {
    // No address space for the whole limit (one set very high): grow as usual.
    body.reserve(static_cast<std::size_t>(doubled));
    return;
  }
  AdviseHugePages(body);
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  size_t bytes = size * count;
  if (exchange->streaming) {
    try {
      if (Status taken = (*exchange->sink)(std::string_view(data, bytes)); !taken) {
        exchange->callback_error = taken.error().message;
        return 0;
      }
    } catch (const std::exception& e) {
      exchange->callback_error = e.what();
      return 0;
    }
    return bytes;
  }
  Response& response = exchange->response;
  bool failed = response.status_code < 200 || response.status_code > 299;
  // A failed answer's body only carries a message: enough of it is kept, and the rest is not
  // read (it could be endless).
  if (failed && response.body.size() + bytes > kMaxErrorBodyBytes) {
    response.body.append(data, kMaxErrorBodyBytes - response.body.size());
    response.body_cut = true;
    return 0;
  }
  // Every answer held in memory passes here, so this is where its size is limited. A body that
  // is streamed to a file as it arrives is written out instead of held, and is not limited.
  if (!failed && response.body.size() + bytes > exchange->answer_limit) {
    exchange->callback_error = AnswerTooLargeText(exchange->answer_limit);
    return 0;
  }
  try {
    GrowFor(response.body, bytes, failed ? kMaxErrorBodyBytes : exchange->answer_limit);
    response.body.append(data, bytes);
  } catch (const std::exception& e) {
    exchange->callback_error = e.what();
    return 0;
  }
  return bytes;
}

size_t OnRead(char* buffer, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const BodySource& source = *exchange->source;
  long long left = source.length - exchange->sent;
  size_t room =
      static_cast<size_t>(std::min<long long>(left, static_cast<long long>(size * count)));
  if (room == 0) return 0;
  try {
    Result<size_t> read = source.read(buffer, room);
    if (!read) {
      exchange->callback_error = read.error().message;
      return CURL_READFUNC_ABORT;
    }
    // A body shorter than announced would leave the server waiting for the rest.
    if (*read == 0) {
      exchange->callback_error = "the body ended after " + std::to_string(exchange->sent) + " of " +
                                 std::to_string(source.length) + " bytes";
      return CURL_READFUNC_ABORT;
    }
    exchange->sent += static_cast<long long>(*read);
    return *read;
  } catch (const std::exception& e) {
    exchange->callback_error = e.what();
    return CURL_READFUNC_ABORT;
  }
}

// "GET" -> "Get": the form errors of HTTP clients usually name the method in.
std::string MethodWord(std::string_view method) {
  std::string word = ToLower(method);
  if (!word.empty()) word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

// The failure of a request, in the form HTTP clients commonly use: `Get "url": detail`. A
// password in the URL is not shown.
Error RequestError(std::string_view method, std::string_view url, const std::string& detail) {
  return Error(MethodWord(method) + " \"" + RedactedUrl(url) + "\": " + detail);
}

Error RequestError(const HttpRequest& request, const std::string& detail) {
  return RequestError(request.method, request.url, detail);
}

// One request of a chain of redirects: the first is the caller's; later ones go where the
// server sent them.
struct Hop {
  std::string method;
  std::string url;
  Header header;
  bool with_body = true;
};

// The statuses whose Location is followed.
bool IsFollowedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

constexpr int kMaxRedirects = 10;

// The request that follows a redirect of `hop` with `status` to `location`. A 303 answers a
// change with where to read its outcome, so it is followed with GET and no body; the other
// redirects repeat the request, method and body included (a POST turned into a GET would
// make a change look done when nothing was changed). Credentials go only to the origin they
// were given for.
Hop NextHop(Hop hop, int status, std::string location) {
  if (status == 303 && hop.method != "GET" && hop.method != "HEAD") {
    hop.method = "GET";
    hop.with_body = false;
  }
  if (UrlOrigin(location) != UrlOrigin(hop.url)) {
    hop.header.erase("Authorization");
    hop.header.erase("Cookie");
  }
  hop.url = std::move(location);
  return hop;
}

// The first header value holding a line break (or a NUL), which would end the header line early
// and start another the caller never wrote (a value from a file or a flag must not add headers of
// its own).
std::optional<std::string> HeaderWithLineBreak(const Header& header) {
  for (const auto& [name, values] : header) {
    for (const std::string& value : values) {
      if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return name;
    }
  }
  return std::nullopt;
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

// libcurl's progress callback, for the observer in force: nothing is counted without one.
int OnProgress(void* user, curl_off_t receive_total, curl_off_t received, curl_off_t send_total,
               curl_off_t sent) {
  const auto* observer = static_cast<const TransferObserver*>(user);
  auto bytes = [](curl_off_t n) { return n > 0 ? static_cast<std::uint64_t>(n) : 0; };
  try {
    (*observer)({bytes(received), bytes(receive_total), bytes(sent), bytes(send_total)});
  } catch (...) {
    // A progress line that cannot be drawn is no reason to stop the transfer.
  }
  return 0;
}

// The certificates the environment names replace the system's, both the bundle and the
// directory: what is not named is not trusted.
void SetTrusted(OptionSetter& set, const TrustedCertificates& trusted) {
  set(CURLOPT_CAINFO,
      trusted.file.empty() ? static_cast<const char*>(nullptr) : trusted.file.c_str());
  set(CURLOPT_CAPATH,
      trusted.dir.empty() ? static_cast<const char*>(nullptr) : trusted.dir.c_str());
}

// The streamed parts of an exchange: a body read as it is sent (`body` is then null) and where
// a successful answer's body goes. Either may be null.
struct Streams {
  const BodySource* source = nullptr;
  const BodySink* sink = nullptr;
};

// One exchange, without following a redirect, given `timeout_ms` (0: none); `location` receives
// where a redirect points.
Result<Response> Perform(const TransportOptions& options, const Hop& hop, const std::string* body,
                         Streams streams, const TransportLimits& limits, long timeout_ms,
                         std::string& location) {
  const Environment& env = options.environment ? *options.environment : ProcessEnvironment();
  TrustedCertificates trusted = TrustFromEnvironment(env);
  std::string proxy;
  if (options.proxy) {
    proxy = *options.proxy;
  } else {
    auto chosen = ProxyForUrl(hop.url, env);
    if (!chosen) return Fail(RequestError(hop.method, hop.url, chosen.error().message));
    proxy = std::move(*chosen);
  }

  auto loaded = Shared();
  if (!loaded) return Fail(RequestError(hop.method, hop.url, loaded.error().message));
  SharedHandle* shared = *loaded;
  const CurlLibrary& curl = shared->curl;
  Slist headers(curl);
  bool has_expect = false;
  for (const auto& [name, values] : hop.header) {
    has_expect = has_expect || name == "Expect";
    for (const std::string& value : values) {
      // "Name:" would remove the header; "Name;" sends it with an empty value.
      if (!headers.Append(value.empty() ? name + ";" : name + ": " + value)) {
        return Fail(RequestError(hop.method, hop.url, "out of memory"));
      }
    }
  }
  // No "Expect: 100-continue" round trip before large bodies.
  if (!has_expect && !headers.Append("Expect:")) {
    return Fail(RequestError(hop.method, hop.url, "out of memory"));
  }

  std::lock_guard lock(shared->mu);
  EasyHandle owned(shared->share != nullptr ? curl.easy_init() : nullptr, EasyDeleter{&curl});
  CURL* handle = owned.get();
  if (handle == nullptr)
    return Fail(RequestError(hop.method, hop.url, "cannot create a curl handle"));

  Exchange exchange;
  exchange.answer_limit = limits.answer_bytes;
  if (streams.sink != nullptr && *streams.sink) exchange.sink = streams.sink;
  char error_buffer[CURL_ERROR_SIZE] = {};
  OptionSetter set(curl, handle);
  set(CURLOPT_SHARE, shared->share);
  set(CURLOPT_URL, hop.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  // The path goes out as built: folding "/./" or "/../" away would turn an escaped name back
  // into a path of its own.
  set(CURLOPT_PATH_AS_IS, 1L);
  // Redirects are followed by RoundTrip, which keeps the method where libcurl would not.
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ERRORBUFFER, error_buffer);
  // gzip only: cheap for servers to produce, and libcurl inflates it transparently.
  set(CURLOPT_ACCEPT_ENCODING, "gzip");
  set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_HEADERFUNCTION, OnHeader);
  set(CURLOPT_HEADERDATA, &exchange);
  set(CURLOPT_WRITEFUNCTION, OnBody);
  set(CURLOPT_WRITEDATA, &exchange);
  // A body streamed to a file arrives in larger pieces: fewer calls and writes for a download
  // of hundreds of megabytes, at a fixed cost in memory.
  if (exchange.sink != nullptr) set(CURLOPT_BUFFERSIZE, kStreamBufferSize);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_TIMEOUT_MS, timeout_ms);
  // Without an overall time-out a dead server would hold the command for ever: the connection
  // and every stretch of the transfer have limits of their own.
  set(CURLOPT_CONNECTTIMEOUT_MS, TimeoutMilliseconds(limits.connect_seconds));
  set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(CURLOPT_LOW_SPEED_TIME, limits.stall_seconds);

  // The proxy was decided above; an empty one (and an empty NO_PROXY) keeps libcurl from
  // consulting the environment itself.
  set(CURLOPT_PROXY, proxy.c_str());
  set(CURLOPT_NOPROXY, "");

  const std::string& method = hop.method;
  bool sends_body = body != nullptr || method == "POST" || method == "PUT" || method == "PATCH";
  if (streams.source != nullptr) {
    exchange.source = streams.source;
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(streams.source->length));
    set(CURLOPT_READFUNCTION, OnRead);
    set(CURLOPT_READDATA, &exchange);
    if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (sends_body) {
    static const std::string kEmpty;
    const std::string& sent = body != nullptr ? *body : kEmpty;
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent.size()));
    set(CURLOPT_POSTFIELDS, sent.data());
    if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  if (!options.ca_pem.empty()) {
    SetBlob(set, CURLOPT_CAINFO_BLOB, options.ca_pem);
    set(CURLOPT_CAPATH, static_cast<char*>(nullptr));
  } else if (!options.ca_file.empty()) {
    set(CURLOPT_CAINFO, options.ca_file.c_str());
    set(CURLOPT_CAPATH, static_cast<char*>(nullptr));
  } else if (!trusted.FromSystem()) {
    // The bundle is read by the TLS library by its name: a FIFO there would hold the request.
    if (!trusted.file.empty()) {
      if (Status bundle = CheckRegularFile(trusted.file); !bundle)
        return Fail(RequestError(hop.method, hop.url, bundle.error().message));
    }
    SetTrusted(set, trusted);
  }
  if (!options.cert_pem.empty()) {
    SetBlob(set, CURLOPT_SSLCERT_BLOB, options.cert_pem);
    set(CURLOPT_SSLCERTTYPE, "PEM");
  } else if (!options.cert_file.empty()) {
    set(CURLOPT_SSLCERT, options.cert_file.c_str());
  }
  if (!options.key_pem.empty()) {
    SetBlob(set, CURLOPT_SSLKEY_BLOB, options.key_pem);
    set(CURLOPT_SSLKEYTYPE, "PEM");
  } else if (!options.key_file.empty()) {
    set(CURLOPT_SSLKEY, options.key_file.c_str());
  }
  if (const TransferObserver* observer = CurrentTransferObserver()) {
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, OnProgress);
    set(CURLOPT_XFERINFODATA, observer);
  }
  set(CURLOPT_SSL_VERIFYPEER, options.insecure_skip_verify ? 0L : 1L);
  set(CURLOPT_SSL_VERIFYHOST, options.insecure_skip_verify ? 0L : 2L);

  if (set.first_error() != CURLE_OK) {
    return Fail(RequestError(hop.method, hop.url, curl.easy_strerror(set.first_error())));
  }

  CURLcode code = curl.easy_perform(handle);
  // The buffer goes before the handle does.
  curl.easy_setopt(handle, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));

  Response& response = exchange.response;
  // A failed answer's body cut short on purpose is no failure to read it.
  if (code == CURLE_WRITE_ERROR && response.body_cut) code = CURLE_OK;
  std::string detail;
  if (code != CURLE_OK) {
    detail = !exchange.callback_error.empty() ? exchange.callback_error
             : error_buffer[0] != '\0'        ? std::string(error_buffer)
                                              : std::string(curl.easy_strerror(code));
    if (code == CURLE_OPERATION_TIMEDOUT && detail.starts_with("Operation too slow")) {
      detail = "no data moved for " + std::to_string(limits.stall_seconds) +
               " s (VN_STALL_TIMEOUT sets the limit)";
    } else if (code == CURLE_OUT_OF_MEMORY && !exchange.headers_done) {
      // libcurl refuses a header line longer than it can hold with this code.
      detail = "the answer's headers are too large";
    }
    long verify_result = 0;
    if (options.hint_instance_ca && code == CURLE_PEER_FAILED_VERIFICATION &&
        curl.easy_getinfo(handle, CURLINFO_SSL_VERIFYRESULT, &verify_result) == CURLE_OK &&
        IsUnknownAuthority(verify_result)) {
      detail += "\n" + TrustHint();
    }
  }
  if (code != CURLE_OK && !exchange.headers_done) {
    return Fail(RequestError(hop.method, hop.url, detail));
  }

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
  if (code != CURLE_OK) response.body_error = RequestError(hop.method, hop.url, detail);
  if (IsFollowedRedirect(response.status_code)) {
    char* next = nullptr;
    if (curl.easy_getinfo(handle, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next != nullptr) {
      location = next;
    }
  }
  return std::move(response);
}

}  // namespace

void CloseIdleConnections() {
  auto shared = Shared();
  if (!shared) return;
  std::lock_guard lock((*shared)->mu);
  (*shared)->Reset();
}

Result<Response> CurlTransport::RoundTrip(const HttpRequest& request) {
  if (auto name = HeaderWithLineBreak(request.header)) {
    return Fail(RequestError(request, "invalid header field value for \"" + *name + "\""));
  }
  const Environment& env = options_.environment ? *options_.environment : ProcessEnvironment();
  TransportLimits limits = LimitsFrom(env);
  Hop hop{request.method, request.url, request.header};
  // The time-out bounds the whole request: a server that redirects just before it runs out must
  // not get a fresh one for every hop.
  using Clock = std::chrono::steady_clock;
  const long timeout_ms = TimeoutMilliseconds(options_.timeout_seconds);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  auto time_left = [&]() -> long {
    if (timeout_ms == 0) return 0;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // At least 1 ms (0 is none): a deadline already passed then ends the hop as any time-out.
    return std::max<long>(1, static_cast<long>(left.count()));
  };
  for (int redirects = 0;; ++redirects) {
    std::string location;
    const std::string* body = hop.with_body && request.body ? &*request.body : nullptr;
    // A streamed body is read once: a redirect that repeats it fails when it finds it spent.
    Streams streams{hop.with_body && request.body_source ? &*request.body_source : nullptr,
                    &request.body_sink};
    auto response = Perform(options_, hop, body, streams, limits, time_left(), location);
    if (!response || !IsFollowedRedirect(response->status_code) || location.empty()) {
      return response;
    }
    if (redirects == kMaxRedirects) {
      return Fail(RequestError(hop.method, hop.url,
                               "stopped after " + std::to_string(kMaxRedirects) + " redirects"));
    }
    std::string scheme = ToLower(location.substr(0, location.find(':')));
    if (scheme != "http" && scheme != "https") {
      return Fail(RequestError(
          hop.method, hop.url,
          "redirected to " + RedactedUrl(location) + ", which is not an http or https address"));
    }
    // A body with a credential in it is for the origin it was written for: neither it nor the
    // request it belongs to goes elsewhere (the answer, a token, would come from elsewhere).
    if (request.credential_body && UrlOrigin(location) != UrlOrigin(hop.url)) {
      return Fail(RequestError(
          hop.method, hop.url,
          T("REDIRECT_TO_OTHER_ORIGIN_REFUSED", {{"Location", RedactedUrl(location)}})));
    }
    hop = NextHop(std::move(hop), response->status_code, std::move(location));
  }
}

}  // namespace vn::rest
