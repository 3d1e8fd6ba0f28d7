/*
 * Finds the page count of a list answer in its Link headers. ParseLinkHeader walks a value once
 * with one index, which the helpers advance by reference, and collects a Link for each target in
 * angle brackets. TotalPages then stops at the first link related as "last" and reads the page
 * from its query.
 */
#include "api/link_header.h"

#include "core/strings.h"
#include "rest/url_query.h"

namespace vn::api {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

void SkipSpace(std::string_view s, size_t& i) {
  while (i < s.size() && IsSpace(s[i])) ++i;
}

// Reads a quoted-string starting at s[i] == '"', unescaping backslash pairs.
std::string ReadQuoted(std::string_view s, size_t& i) {
  std::string out;
  ++i;
  while (i < s.size() && s[i] != '"') {
    // The character after a backslash is taken literally, so an escaped quote does not end the
    // string. A backslash at the very end has no partner and is kept.
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    out += s[i++];
  }
  if (i < s.size()) ++i;  // closing quote
  return out;
}

// Skips to just after the next top-level comma (outside <...> and quotes).
void SkipToNextLink(std::string_view s, size_t& i) {
  bool quoted = false;
  for (; i < s.size(); ++i) {
    if (quoted) {
      // Steps over the escaped character. After a trailing backslash the index ends one past the
      // size, so callers must test it with "<", not "!=".
      if (s[i] == '\\') ++i;
      else if (s[i] == '"') quoted = false;
    } else if (s[i] == '"') {
      quoted = true;
    } else if (s[i] == ',') {
      ++i;
      return;
    }
  }
}

}  // namespace

std::vector<Link> ParseLinkHeader(std::string_view s) {
  std::vector<Link> links;
  size_t i = 0;
  while (i < s.size()) {
    SkipSpace(s, i);
    // Empty list elements, as in ",,", are stepped over without producing a link.
    if (i < s.size() && s[i] == ',') {
      ++i;
      continue;
    }
    if (i >= s.size()) break;
    if (s[i] != '<') {
      SkipToNextLink(s, i);
      continue;
    }
    size_t close = s.find('>', i);
    // Without the closing bracket the end of the target is unknown, so parsing stops and keeps the
    // links found so far.
    if (close == std::string_view::npos) break;
    Link link;
    link.uri = std::string(TrimSpace(s.substr(i + 1, close - i - 1)));
    i = close + 1;
    // Parameters: ; name [= value | "value"]
    while (true) {
      SkipSpace(s, i);
      if (i >= s.size() || s[i] != ';') break;
      ++i;
      SkipSpace(s, i);
      size_t name_start = i;
      while (i < s.size() && s[i] != '=' && s[i] != ';' && s[i] != ',' && !IsSpace(s[i])) ++i;
      std::string name = ToLower(s.substr(name_start, i - name_start));
      SkipSpace(s, i);
      std::string value;
      if (i < s.size() && s[i] == '=') {
        ++i;
        SkipSpace(s, i);
        if (i < s.size() && s[i] == '"') {
          value = ReadQuoted(s, i);
        } else {
          size_t value_start = i;
          while (i < s.size() && s[i] != ';' && s[i] != ',' && !IsSpace(s[i])) ++i;
          value = std::string(s.substr(value_start, i - value_start));
        }
      }
      // The first occurrence of a parameter wins (RFC 8288, section 3).
      if (!name.empty()) link.params.emplace(name, value);
    }
    if (auto rel = link.params.find("rel"); rel != link.params.end()) {
      for (const std::string& type : Split(TrimSpace(rel->second), " "))
        if (!type.empty()) link.rels.push_back(ToLower(type));
    }
    links.push_back(std::move(link));
    // Consumes the comma after this link, together with any text the parameter loop could not
    // read.
    SkipToNextLink(s, i);
  }
  return links;
}

// For the target "/x?page=7#end" with rel "prev last", the cut at "?" leaves "page=7#end", the cut
// at "#" leaves "page=7", and the result is 7.
long long TotalPages(const rest::Header& header) {
  auto it = header.find("Link");
  if (it == header.end()) return 1;
  for (const std::string& value : it->second) {
    for (const Link& link : ParseLinkHeader(value)) {
      bool last = false;
      for (const std::string& rel : link.rels) last = last || rel == "last";
      if (!last) continue;
      size_t q = link.uri.find('?');
      if (q == std::string::npos) return 1;
      std::string query = link.uri.substr(q + 1);
      if (size_t hash = query.find('#'); hash != std::string::npos) query.resize(hash);
      rest::Values values = rest::ParseQuery(query);
      auto page = values.find("page");
      if (page == values.end() || page->second.empty() || page->second.front().empty()) return 1;
      return ParseInt(page->second.front()).value_or(0);
    }
  }
  return 1;
}

}  // namespace vn::api
