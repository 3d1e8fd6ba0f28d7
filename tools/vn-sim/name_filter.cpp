#include "vn-sim/name_filter.h"

namespace vn::sim {

namespace {
// Long expressions cost the regex engine time and stack on every name; no useful filter is
// anywhere near this long.
constexpr size_t kMaxPatternLength = 512;
}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy matching that backtracks only to the last "*": linear in practice, never exponential.
  size_t p = 0, n = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

ApiResult<NameFilter> NameFilter::Parse(std::string_view text) {
  NameFilter filter;
  if (text.empty()) return filter;
  if (text.size() > kMaxPatternLength)
    return Refuse(400, "The filter is too long: at most " + std::to_string(kMaxPatternLength) +
                           " characters are allowed.");
  if (text.size() >= 2 && text.front() == '/' && text.back() == '/') {
    std::string expression(text.substr(1, text.size() - 2));
    try {
      filter.regex_ = std::make_shared<const std::regex>(expression, std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
      return Refuse(400, "The filter '" + std::string(text) +
                             "' is not a valid regular expression: " + e.what());
    }
    filter.kind_ = Kind::kRegex;
    return filter;
  }
  filter.kind_ = Kind::kWildcard;
  filter.pattern_ = std::string(text);
  return filter;
}

bool NameFilter::Matches(std::string_view name) const {
  switch (kind_) {
    case Kind::kAll:
      return true;
    case Kind::kWildcard:
      return WildcardMatch(pattern_, name);
    case Kind::kRegex:
      try {
        return std::regex_match(name.begin(), name.end(), *regex_);
      } catch (const std::regex_error&) {
        // The engine gives up on pathological expressions (complexity, stack): no match.
        return false;
      }
  }
  return false;
}

}  // namespace vn::sim
