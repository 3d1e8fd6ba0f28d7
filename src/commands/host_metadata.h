#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vn::metadata {

/// One flag of a command as the host's metadata describes it.
struct Flag {
  std::string Name;
  std::string Description;
  bool HasValue = false;
  bool Hidden = false;
};

/// One command as the host's metadata describes it.
struct Command {
  std::string Namespace;
  std::string Name;
  std::string Alias;
  std::vector<std::string> Aliases;
  std::string Description;
  std::string Usage;
  std::vector<Flag> Flags;
  bool Hidden = false;
  std::string Stage;

  /// The name, then `Aliases` when there are any, otherwise `Alias` when it is set.
  std::vector<std::string> NameAndAliases() const;
};

/// The records as JSON objects with their field names as keys, in field order; empty lists are
/// written as null.
nlohmann::ordered_json ToJson(const Flag& flag);
nlohmann::ordered_json ToJson(const Command& command);

}  // namespace vn::metadata

namespace vn::commands {

/// The command list sent to the host in the metadata, built from GetCLICommands for the same
/// host name: each command's flags plus the hidden "autocomplete" switch. Empty unless the host
/// is "kubectl".
std::vector<metadata::Command> GetPluginCommandDefinition(std::string_view host_name);

}  // namespace vn::commands
