#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vn::config {

/// The host name for the process arguments `args` (executable path first): "kubectl" when the
/// executable's file name, lower-cased, contains "kubectl"; otherwise "orbctl".
std::string GetCLIName(const std::vector<std::string>& args);
/// The host name for the arguments recorded with SetProcessArguments.
std::string GetCLIName();

/// Records the process arguments (main calls it once, before anything asks for the host name).
void SetProcessArguments(std::vector<std::string> args);
/// The arguments recorded with SetProcessArguments.
std::vector<std::string> ProcessArguments();

/// The last element of a path, as the executable's file name is taken.
std::string_view PathBase(std::string_view path);

}  // namespace vn::config
