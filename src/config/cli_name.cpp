/*
 * Derives the program's display name from its executable path and keeps the process arguments for
 * later callers. One mutex guards the stored list, and readers get copies.
 */
#include "config/cli_name.h"

#include <mutex>

#include "core/strings.h"

namespace vn::config {

namespace {
std::mutex args_mutex;
std::vector<std::string>& StoredArguments() {
  static std::vector<std::string> args;
  return args;
}
}  // namespace

std::string_view PathBase(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // "/usr/bin/kubectl" becomes "kubectl"; a lone "/" is kept by the size test.
  size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos && path.size() > 1) path.remove_prefix(slash + 1);
  return path;
}

std::string GetCLIName(const std::vector<std::string>& args) {
  if (!args.empty() && ToLower(PathBase(args.front())).find("kubectl") != std::string::npos) {
    return "kubectl";
  }
  return "orbctl";
}

std::string GetCLIName() {
  std::lock_guard lock(args_mutex);
  // The overload called here takes no lock, which matters because args_mutex is not recursive.
  return GetCLIName(StoredArguments());
}

void SetProcessArguments(std::vector<std::string> args) {
  std::lock_guard lock(args_mutex);
  StoredArguments() = std::move(args);
}

std::vector<std::string> ProcessArguments() {
  std::lock_guard lock(args_mutex);
  return StoredArguments();
}

}  // namespace vn::config
