#pragma once

#include <memory>
#include <regex>
#include <string>
#include <string_view>

#include "vn-sim/api_error.h"

namespace vn::sim {

/// The name filter of the list calls: empty matches everything; "/re/" is a regular expression
/// (ECMAScript) that must match the whole name; any other text must match the whole name, with
/// each "*" standing for any run of characters.
class NameFilter {
 public:
  /// A filter that matches every name.
  NameFilter() = default;
  /// Refuses a regular expression that does not compile (400).
  static ApiResult<NameFilter> Parse(std::string_view text);

  bool Matches(std::string_view name) const;

 private:
  enum class Kind { kAll, kWildcard, kRegex };
  Kind kind_ = Kind::kAll;
  std::string pattern_;
  std::shared_ptr<const std::regex> regex_;
};

/// Whether `name` matches `pattern` in which "*" stands for any run of characters.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace vn::sim
