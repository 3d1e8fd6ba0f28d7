/*
 * Decides which proxy, if any, a request URL goes through, from the proxy variables of the given
 * environment. The URL is split into scheme, host and port; the scheme picks the variable, its
 * value is normalized, and the NO_PROXY list is then matched against host and port. Empty text as
 * the result means a direct connection, while a failure means the setting cannot be used.
 * Addresses of both families share one 16-byte form, so equality and prefix tests need a single
 * code path.
 */
#include "rest/proxy.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "rest/url_parts.h"

namespace vn::rest {

namespace {

// An IP address in 16-byte form; IPv4 addresses are held IPv4-mapped so both families compare.
using Ip = std::array<unsigned char, 16>;

std::optional<Ip> ParseIp(std::string_view text) {
  std::string s(text);
  Ip ip{};
  unsigned char v4[4];
  if (inet_pton(AF_INET, s.c_str(), v4) == 1) {
    ip[10] = ip[11] = 0xff;
    std::memcpy(ip.data() + 12, v4, 4);
    return ip;
  }
  if (inet_pton(AF_INET6, s.c_str(), ip.data()) == 1) return ip;
  return std::nullopt;
}

bool IsV4(const Ip& ip) {
  static constexpr unsigned char kPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return std::memcmp(ip.data(), kPrefix, 12) == 0;
}

bool IsLoopback(const Ip& ip) {
  if (IsV4(ip)) return ip[12] == 127;
  static constexpr Ip kV6Loopback = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return ip == kV6Loopback;
}

struct Cidr {
  Ip network;
  int bits;  // prefix length over the 16-byte form
  bool Contains(const Ip& ip) const {
    for (int i = 0; i < bits; ++i) {
      // Bits count from the most significant one: i = 9 tests mask 0x40 of byte 1.
      int mask = 0x80 >> (i % 8);
      if ((ip[i / 8] & mask) != (network[i / 8] & mask)) return false;
    }
    return true;
  }
};

std::optional<Cidr> ParseCidr(std::string_view text) {
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  auto ip = ParseIp(text.substr(0, slash));
  std::string_view digits = text.substr(slash + 1);
  // At most three digits keeps std::stoi within range, so it cannot throw here.
  if (!ip || digits.empty() || digits.size() > 3) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int bits = std::stoi(std::string(digits));
  bool v4 = IsV4(*ip) && text.substr(0, slash).find(':') == std::string_view::npos;
  if (bits > (v4 ? 32 : 128)) return std::nullopt;
  return Cidr{*ip, v4 ? bits + 96 : bits};
}

// host:port or [host]:port; nullopt when there is no port part or the form is ambiguous.
std::optional<std::pair<std::string, std::string>> SplitHostPort(std::string_view text) {
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return std::nullopt;
    }
    return std::pair{std::string(text.substr(1, close - 1)), std::string(text.substr(close + 2))};
  }
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  // A second colon without brackets means a bare IPv6 address such as "::1"; the caller then takes
  // the whole entry as the host.
  if (host.find(':') != std::string_view::npos) return std::nullopt;
  return std::pair{std::string(host), std::string(text.substr(colon + 1))};
}

struct Target {
  std::string scheme;
  std::string host;  // lower case, without brackets
  std::string port;
};

std::optional<Target> ParseTarget(std::string_view url) {
  auto parts = ParseUrlParts(url);
  if (!parts) return std::nullopt;
  Target target{parts->scheme, ToLower(parts->host), parts->port};
  // The brackets of an IPv6 host go, since inet_pton does not accept them.
  if (target.host.size() > 1 && target.host.front() == '[' && target.host.back() == ']') {
    target.host = target.host.substr(1, target.host.size() - 2);
  }
  // With the default port filled in, an entry such as "example.com:443" also matches an https URL
  // that names no port.
  if (target.port.empty()) target.port = target.scheme == "https" ? "443" : "80";
  return target;
}

// Whether NO_PROXY lets the request go through the proxy.
bool UseProxy(const Target& target, std::string_view no_proxy) {
  // localhost and loopback addresses go direct before the list is read, whatever it holds.
  if (target.host == "localhost") return false;
  std::optional<Ip> ip = ParseIp(target.host);
  if (ip && IsLoopback(*ip)) return false;
  for (const std::string& raw : Split(no_proxy, ",")) {
    std::string entry = ToLower(TrimSpace(raw));
    if (entry.empty()) continue;
    if (entry == "*") return false;
    // A CIDR entry is compared with address hosts only; names are not resolved to test them.
    if (auto cidr = ParseCidr(entry)) {
      if (ip && cidr->Contains(*ip)) return false;
      continue;
    }
    std::string host = entry;
    std::string port;
    if (auto split = SplitHostPort(entry)) {
      if (split->first.empty()) continue;  // a port without host: malformed, ignored
      host = split->first;
      port = split->second;
    }
    if (auto entry_ip = ParseIp(host)) {
      if (ip && *ip == *entry_ip && (port.empty() || port == target.port)) return false;
      continue;
    }
    if (ip) continue;  // domain entries never match an address
    // "example.com" matches the host itself and its subdomains; ".example.com" and
    // "*.example.com" only the subdomains.
    if (host.starts_with("*.")) host.erase(0, 1);
    // From "example.com" the suffix becomes ".example.com": "api.example.com" ends with it,
    // "example.com" equals it without the dot, and "badexample.com" does neither.
    bool match_host = host.front() != '.';
    if (match_host) host.insert(0, 1, '.');
    bool matches =
        target.host.ends_with(host) ||
        (match_host && std::string_view(target.host) == std::string_view(host).substr(1));
    if (matches && (port.empty() || port == target.port)) return false;
  }
  return true;
}

Result<std::string> ParseProxy(const std::string& value) {
  std::string url = value;
  size_t sep = url.find("://");
  bool has_host = sep != std::string::npos && sep > 0 && sep + 3 < url.size() &&
                  url.find_first_of("/?#", sep + 3) != sep + 3;
  if (!has_host) url = "http://" + url;
  // Only this copy is lower-cased for the check; the returned URL keeps its spelling.
  std::string scheme = ToLower(url.substr(0, url.find("://")));
  if (scheme != "http" && scheme != "https" && scheme != "socks5" && scheme != "socks5h") {
    return Fail("invalid proxy address \"" + value + "\": unsupported proxy scheme \"" + scheme +
                "\"");
  }
  return url;
}

// An upper-case variable that is set but empty counts as unset, and the lower-case one is used.
std::string FirstOf(const Environment& env, const char* upper, const char* lower) {
  std::string value = env.Get(upper);
  return value.empty() ? env.Get(lower) : value;
}

}  // namespace

Result<std::string> ProxyForUrl(std::string_view url, const Environment& env) {
  auto target = ParseTarget(url);
  if (!target) return std::string();
  std::string proxy;
  if (target->scheme == "https") {
    proxy = FirstOf(env, "HTTPS_PROXY", "https_proxy");
  } else if (target->scheme == "http") {
    proxy = FirstOf(env, "HTTP_PROXY", "http_proxy");
    // A CGI request can set the Proxy header, which arrives as HTTP_PROXY: never trust it there.
    if (!proxy.empty() && !env.Get("REQUEST_METHOD").empty()) {
      return Fail("refusing to use HTTP_PROXY value in CGI environment");
    }
  }
  if (proxy.empty()) return std::string();
  // Parsed ahead of the NO_PROXY test, so an unsupported proxy scheme is reported even for a host
  // that would go direct.
  auto parsed = ParseProxy(proxy);
  if (!parsed) return parsed;
  if (!UseProxy(*target, FirstOf(env, "NO_PROXY", "no_proxy"))) return std::string();
  return parsed;
}

}  // namespace vn::rest
