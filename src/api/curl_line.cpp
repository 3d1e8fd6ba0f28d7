#include "api/curl_line.h"

#include "rest/url_text.h"

namespace vn::api {

std::string CurlLine(std::string_view method,
                     const std::vector<std::pair<std::string_view, std::string_view>>& headers,
                     std::string_view url, std::optional<std::string_view> body) {
  std::string line = "curl -k";
  if (method != "GET") {
    line += " -X ";
    line += method;
  }
  for (const auto& [name, value] : headers) {
    line += " -H \"";
    line += name;
    line += ':';
    line += value;
    line += '"';
  }
  line += ' ';
  // The line is logged: a password in the address is not.
  line += rest::RedactedUrl(url);
  if (body) {
    // A single quote inside a single-quoted shell word is closed, escaped and reopened.
    line += " --data '";
    for (char c : *body) {
      if (c == '\'') {
        line += "'\\''";
      } else {
        line += c;
      }
    }
    line += '\'';
  }
  return line;
}

}  // namespace vn::api
