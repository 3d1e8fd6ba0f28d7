/*
 * Turns header names into one canonical spelling and looks values up by it; the lookups convert
 * the name they are given and not the map's keys, so an entry stored under another spelling is not
 * found.
 */
#include "rest/header.h"

#include <cstring>

namespace vn::rest {

namespace {

bool IsTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating NUL of its set, so a NUL in the name has to be ruled out
  // first.
  return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  for (char c : name) {
    if (!IsTokenChar(c)) return std::string(name);
  }
  std::string key(name);
  bool upper = true;
  for (char& c : key) {
    if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    upper = c == '-';
  }
  return key;
}

std::string HeaderGet(const Header& header, std::string_view name) {
  auto it = header.find(CanonicalHeaderKey(name));
  if (it == header.end() || it->second.empty()) return {};
  return it->second.front();
}

bool HeaderHasValue(const Header& header, std::string_view name) {
  auto it = header.find(CanonicalHeaderKey(name));
  if (it == header.end()) return false;
  for (const std::string& value : it->second) {
    if (!value.empty()) return true;
  }
  return false;
}

}  // namespace vn::rest
