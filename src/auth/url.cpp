#include "auth/url.h"

#include <cctype>

namespace vn::auth {

namespace {

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The first bad percent escape of `text`, or empty when all are whole.
std::string BadEscape(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) {
      std::string_view bad = text.substr(i, 3);
      return std::string(bad);
    }
    i += 2;
  }
  return {};
}

bool IsSchemeChar(char c, bool first) {
  if (std::isalpha(static_cast<unsigned char>(c))) return true;
  if (first) return false;
  return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Characters a host name may hold (registered names, IPv4, and the sub-delimiters).
bool IsHostChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '%':
    case ':':
    case '[':
    case ']':
      return true;
    default:
      return static_cast<unsigned char>(c) >= 0x80;
  }
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Checks "host", "host:port", "[v6]" or "[v6]:port"; the reason when it is not acceptable.
std::string CheckHost(std::string_view host) {
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return "missing ']' in host";
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') {
        return "invalid port \"" + std::string(rest) + "\" after host";
      }
      port = rest;
    }
  } else if (size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    port = host.substr(colon);
    host = host.substr(0, colon);
  }
  if (!port.empty() && !AllDigits(port.substr(1))) {
    return "invalid port \"" + std::string(port) + "\" after host";
  }
  for (char c : host) {
    if (!IsHostChar(c)) return "invalid character \"" + std::string(1, c) + "\" in host name";
  }
  return {};
}

}  // namespace

std::string Url::Hostname() const {
  std::string_view h = host;
  if (!h.empty() && h.front() == '[') {
    size_t close = h.find(']');
    return std::string(h.substr(1, close == std::string_view::npos ? h.npos : close - 1));
  }
  size_t colon = h.rfind(':');
  return std::string(colon == std::string_view::npos ? h : h.substr(0, colon));
}

std::string Url::Port() const {
  std::string_view h = host;
  size_t start = 0;
  if (!h.empty() && h.front() == '[') {
    start = h.find(']');
    if (start == std::string_view::npos) return {};
  }
  size_t colon = h.find(':', start);
  if (colon == std::string_view::npos || h.rfind(':') != colon) return {};
  return std::string(h.substr(colon + 1));
}

Result<Url> ParseUrl(std::string_view text) {
  auto failure = [&](const std::string& reason) {
    return Fail("parse \"" + std::string(text) + "\": " + reason);
  };
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return failure("net/url: invalid control character in URL");
    }
  }
  Url url;
  std::string_view rest = text;
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);

  // A scheme is a letter followed by scheme characters up to the first ":".
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == ':') {
      if (i == 0) return failure("missing protocol scheme");
      url.scheme = std::string(rest.substr(0, i));
      rest = rest.substr(i + 1);
      break;
    }
    if (!IsSchemeChar(c, i == 0)) break;
  }
  if (size_t query = rest.find('?'); query != std::string_view::npos) {
    rest = rest.substr(0, query);
  }
  if (url.scheme.empty()) {
    size_t slash = rest.find('/');
    if (rest.substr(0, slash).find(':') != std::string_view::npos) {
      return failure("first path segment in URL cannot contain colon");
    }
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    size_t end = rest.find('/');
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      authority = authority.substr(at + 1);
    }
    if (std::string reason = CheckHost(authority); !reason.empty()) return failure(reason);
    if (std::string bad = BadEscape(authority); !bad.empty()) {
      return failure("invalid URL escape \"" + bad + "\"");
    }
    url.host = std::string(authority);
  }
  if (std::string bad = BadEscape(rest); !bad.empty()) {
    return failure("invalid URL escape \"" + bad + "\"");
  }
  url.path = std::string(rest);
  return url;
}

}  // namespace vn::auth
