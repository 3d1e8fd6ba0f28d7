#include "rest/url_query.h"

namespace vn::rest {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendEscaped(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string QueryEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

std::string PathEscape(std::string_view segment) {
  // "." and ".." would name this folder or its parent once the server (or anything between)
  // reads the path: spelled with escapes, they stay a name.
  if (segment == ".") return "%2E";
  if (segment == "..") return "%2E%2E";
  std::string out;
  out.reserve(segment.size());
  for (unsigned char c : segment) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      AppendEscaped(out, c);
    }
  }
  return out;
}

Result<std::string> QueryUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
      int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) {
        return Fail("invalid URL escape \"" + std::string(text.substr(i, 3)) + "\"");
      }
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

Values ParseQuery(std::string_view query) {
  Values values;
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // Semicolons no longer separate pairs; a pair holding one is dropped rather than guessed at.
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    size_t eq = pair.find('=');
    auto key = QueryUnescape(pair.substr(0, eq));
    auto value =
        QueryUnescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!key || !value) continue;
    values[*key].push_back(std::move(*value));
  }
  return values;
}

std::string EncodeQuery(const Values& values) {
  std::string out;
  for (const auto& [name, list] : values) {
    std::string key = QueryEscape(name);
    for (const std::string& value : list) {
      if (!out.empty()) out += '&';
      out += key;
      out += '=';
      out += QueryEscape(value);
    }
  }
  return out;
}

Result<std::string> MergeQuery(std::string_view raw_url, const Values& added) {
  if (raw_url.empty() || added.empty()) return std::string(raw_url);
  for (unsigned char c : raw_url) {
    if (c < 0x20 || c == 0x7f) {
      return Fail("parse \"" + std::string(raw_url) +
                  "\": net/url: invalid control character in URL");
    }
  }
  if (raw_url.front() == ':') {
    return Fail("parse \"" + std::string(raw_url) + "\": missing protocol scheme");
  }
  size_t hash = raw_url.find('#');
  std::string_view fragment = hash == std::string_view::npos ? "" : raw_url.substr(hash);
  std::string_view before_fragment = raw_url.substr(0, hash);
  size_t question = before_fragment.find('?');
  std::string_view base = before_fragment.substr(0, question);
  Values merged = question == std::string_view::npos
                      ? Values()
                      : ParseQuery(before_fragment.substr(question + 1));
  for (const auto& [name, list] : added) {
    auto& target = merged[name];
    target.insert(target.end(), list.begin(), list.end());
  }
  std::string url(base);
  url += '?';
  url += EncodeQuery(merged);
  url.append(fragment);
  return url;
}

}  // namespace vn::rest
