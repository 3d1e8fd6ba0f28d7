#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vn::config {

/// The flags of one parsed command line, as the Config record reads them. A flag that the
/// command does not define is never set.
class FlagValues {
 public:
  virtual ~FlagValues() = default;
  /// Whether the flag of this long name was given on the command line.
  virtual bool IsSet(std::string_view name) const = 0;
  virtual std::string String(std::string_view name) const = 0;
  virtual bool Bool(std::string_view name) const = 0;
  virtual long long Int(std::string_view name) const = 0;
  virtual std::vector<std::string> StringList(std::string_view name) const = 0;
};

}  // namespace vn::config
