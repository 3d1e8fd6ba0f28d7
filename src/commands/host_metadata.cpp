/*
 * Turns the plug-in's command definitions into metadata records and those records into JSON.
 * GetPluginCommandDefinition copies the visible commands and their flags out of the table
 * GetCLICommands returns, and the ToJson overloads write a record member by member, the command's
 * overload calling the flag's for its list.
 */
#include "commands/host_metadata.h"

#include "cli/command.h"
#include "commands/autocomplete.h"
#include "commands/command_table.h"

namespace vn::metadata {

namespace {

// An empty list becomes JSON null rather than [], the same form the command's ToJson gives an
// empty flag list.
nlohmann::ordered_json TextList(const std::vector<std::string>& texts) {
  if (texts.empty()) return nullptr;
  return texts;
}

}  // namespace

std::vector<std::string> Command::NameAndAliases() const {
  std::vector<std::string> names = {Name};
  // The list wins over the single alias: Alias "a" with Aliases {"b", "c"} gives the name, b and
  // c, and leaves a out.
  if (!Aliases.empty()) {
    names.insert(names.end(), Aliases.begin(), Aliases.end());
  } else if (!Alias.empty()) {
    names.push_back(Alias);
  }
  return names;
}

nlohmann::ordered_json ToJson(const Flag& flag) {
  nlohmann::ordered_json json;
  json["Name"] = flag.Name;
  json["Description"] = flag.Description;
  json["HasValue"] = flag.HasValue;
  json["Hidden"] = flag.Hidden;
  return json;
}

nlohmann::ordered_json ToJson(const Command& command) {
  nlohmann::ordered_json json;
  json["Namespace"] = command.Namespace;
  json["Name"] = command.Name;
  json["Alias"] = command.Alias;
  json["Aliases"] = TextList(command.Aliases);
  json["Description"] = command.Description;
  json["Usage"] = command.Usage;
  if (command.Flags.empty()) {
    json["Flags"] = nullptr;
  } else {
    // Created as an array first, so that push_back appends the flag objects in the order of the
    // record.
    json["Flags"] = nlohmann::ordered_json::array();
    for (const Flag& flag : command.Flags) json["Flags"].push_back(ToJson(flag));
  }
  json["Hidden"] = command.Hidden;
  json["Stage"] = command.Stage;
  return json;
}

}  // namespace vn::metadata

namespace vn::commands {

std::vector<metadata::Command> GetPluginCommandDefinition(std::string_view host_name) {
  std::vector<metadata::Command> list;
  for (const cli::Command& definition : GetCLICommands(host_name)) {
    if (definition.hidden) continue;
    metadata::Command command;
    command.Namespace = definition.category;
    command.Name = definition.name;
    command.Description = definition.description;
    command.Usage = definition.usage;
    // The metadata marks no definition flag hidden, not even the hidden --json switches.
    for (const cli::Flag& flag : definition.flags) {
      command.Flags.push_back({flag.name, flag.usage, flag.TakesValue(), false});
    }
    command.Flags.push_back({std::string(kAutocompleteSwitch), "", false, true});
    list.push_back(std::move(command));
  }
  return list;
}

}  // namespace vn::commands
