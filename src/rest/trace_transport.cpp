/*
 * Wraps another transport and prints each exchange to the current trace printer, passing the
 * result through unchanged. The dump functions rebuild HTTP/1.1-style text from the request and
 * response structures, not from bytes on the wire. RoundTrip() passes each dump through Sanitize
 * before printing it and leaves out multipart request bodies and octet-stream answers.
 */
#include "rest/trace_transport.h"

#include <cstdio>
#include <ctime>

#include "core/strings.h"
#include "core/time.h"
#include "i18n/i18n.h"
#include "log/sanitize.h"
#include "log/trace_printer.h"

namespace vn::rest {

namespace {

void AppendHeaders(std::string& out, const Header& header) {
  for (const auto& [name, values] : header) {
    for (const std::string& value : values) {
      out += name;
      out += ": ";
      out += value;
      out += "\r\n";
    }
  }
}

}  // namespace

// Splits the URL by hand: "u:p@host/a?x=1#f" gives the target "/a?x=1" and the Host "host".
std::string DumpRequest(const HttpRequest& request, bool with_body) {
  std::string_view url = request.url;
  size_t sep = url.find("://");
  std::string_view rest = sep == std::string_view::npos ? url : url.substr(sep + 3);
  // A query or fragment can follow the host directly, so "/" alone does not mark its end.
  // "host?x=1" leaves the target "?x=1", which gets its "/" below.
  size_t path_start = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, path_start);
  // User info is not part of a Host header, and dropping it keeps a password in the URL out of the
  // dump.
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view target =
      path_start == std::string_view::npos ? std::string_view() : rest.substr(path_start);
  target = target.substr(0, target.find('#'));

  std::string dump = request.method;
  dump += ' ';
  if (target.empty() || target.front() != '/') dump += '/';
  dump.append(target);
  dump += " HTTP/1.1\r\nHost: ";
  dump.append(authority);
  dump += "\r\n";
  AppendHeaders(dump, request.header);
  // Shows the length implied by the body unless the caller set the header. For a streamed body
  // only the length appears, never the content, because the source is not read here.
  if (request.body && !request.header.contains("Content-Length")) {
    dump += "Content-Length: " + std::to_string(request.body->size()) + "\r\n";
  } else if (request.body_source && !request.header.contains("Content-Length")) {
    dump += "Content-Length: " + std::to_string(request.body_source->length) + "\r\n";
  }
  dump += "\r\n";
  if (with_body && request.body) dump += *request.body;
  return dump;
}

std::string DumpResponse(const Response& response, bool with_body) {
  std::string dump = "HTTP/1.1 " + std::to_string(response.status_code);
  std::string reason = StatusText(response.status_code);
  if (!reason.empty()) dump += ' ' + reason;
  dump += "\r\n";
  AppendHeaders(dump, response.header);
  dump += "\r\n";
  if (with_body) dump += response.body;
  return dump;
}

Result<Response> TraceLoggingTransport::RoundTrip(const HttpRequest& request) {
  auto start = std::chrono::system_clock::now();
  // Held for the whole exchange, so request and response reach the same printer. `tracing` is
  // likewise decided once, before sending.
  std::shared_ptr<trace::Printer> printer = trace::CurrentPrinter();
  // Dumps of big bodies are costly: build them only when someone reads them.
  bool tracing = !printer->Discards();
  if (tracing) {
    bool multipart = ContainsFold(HeaderGet(request.header, "Content-Type"), "multipart/form-data");
    std::string text = "\n" + trace::HeaderStyle(i18n::FrameworkT("REQUEST:")) + " [" +
                       FormatRfc3339(start) + "]\n";
    text += trace::Sanitize(DumpRequest(request, !multipart));
    text += '\n';
    printer->Print(text);
    if (multipart) printer->Print("[MULTIPART/FORM-DATA CONTENT HIDDEN]");
  }

  Result<Response> response = inner_->RoundTrip(request);
  // A failed exchange has no Response to dump, so its trace ends with the request.
  if (!response || !tracing) return response;

  // Taken before the response is dumped, so formatting a big body does not count as elapsed time.
  // 1234.6 ms prints as " 1235ms".
  auto now = std::chrono::system_clock::now();
  double elapsed_ms = std::chrono::duration<double, std::milli>(now - start).count();
  char elapsed[64];
  std::snprintf(elapsed, sizeof elapsed, " %.0fms\n", elapsed_ms);
  // Only the body is withheld for binary answers; status line and headers are still printed,
  // followed by a note.
  bool binary = ContainsFold(HeaderGet(response->header, "Content-Type"), "octet-stream");
  std::string text = "\n" + trace::HeaderStyle(i18n::FrameworkT("RESPONSE:")) + " [" +
                     FormatRfc3339(now) + "] " + trace::HeaderStyle(i18n::FrameworkT("Elapsed:")) +
                     elapsed;
  text += trace::Sanitize(DumpResponse(*response, !binary));
  text += '\n';
  printer->Print(text);
  if (binary) printer->Print("[SKIP BINARY OCTET-STREAM CONTENT]");
  return response;
}

}  // namespace vn::rest
