#include "commands/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "commands/topic_config_keys.h"
#include "core/strings.h"
#include "i18n/i18n.h"

namespace vn::commands {
namespace {

// The catalogs' ids, one set per language file.
std::map<std::string, std::set<std::string>> CatalogIds() {
  const char* source = std::getenv("VN_SOURCE_DIR");
  std::filesystem::path dir =
      std::filesystem::path(source ? source : ".") / "src/i18n/resources/plugin";
  std::map<std::string, std::set<std::string>> catalogs;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.path().string().ends_with(".all.json")) continue;
    std::ifstream in(entry.path());
    nlohmann::json catalog = nlohmann::json::parse(in);
    std::set<std::string>& ids = catalogs[entry.path().filename().string()];
    for (const nlohmann::json& message : catalog) ids.insert(message.at("id").get<std::string>());
  }
  return catalogs;
}

// The ids the program's code names whole as literals: T("ID") and T("ID", ...).
std::set<std::string> IdsInSource() {
  const char* source = std::getenv("VN_SOURCE_DIR");
  std::filesystem::path dir = std::filesystem::path(source ? source : ".") / "src";
  const std::regex call(R"re(\bT\("([A-Z][A-Z0-9_.-]*)"\s*[,)])re");
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    std::string name = entry.path().string();
    if (!name.ends_with(".cpp") && !name.ends_with(".h")) continue;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
      ids.insert((*it)[1].str());
    }
  }
  return ids;
}

TEST(CommandTableTest, EveryRowHasItsCommandAndACompleterHasItsHook) {
  std::vector<cli::Command> commands = GetCLICommands("kubectl");
  ASSERT_EQ(commands.size(), CommandCount());
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const cli::Command& command = commands[i];
    SCOPED_TRACE(command.name);
    EXPECT_EQ(static_cast<bool>(command.completion), DispatchOf(i).completer != Completer::kNone);
    EXPECT_EQ(command.category, "vn");
    EXPECT_TRUE(command.aliases.empty());
    EXPECT_FALSE(command.hidden);
    EXPECT_FALSE(command.action) << "the dispatcher attaches the action";
    EXPECT_NE(DispatchOf(i).needs, Needs::kNothing) << "every command so far prepares something";
  }
}

// Names and one-letter flags: a command name given twice, or a flag name given twice in one
// command (the help switch included where the command has it), would make one of them
// unreachable.
TEST(CommandTableTest, NamesAndFlagNamesAreUnique) {
  std::set<std::string> names;
  for (const cli::Command& command : GetCLICommands("kubectl")) {
    SCOPED_TRACE(command.name);
    EXPECT_TRUE(names.insert(command.name).second) << "command given twice";
    std::set<std::string> flag_names;
    if (command.help_flag) flag_names = {"help", "h"};
    for (const cli::Flag& flag : command.flags) {
      for (const std::string& part : flag.Names()) {
        EXPECT_TRUE(flag_names.insert(part).second) << "flag name given twice: " << part;
        EXPECT_FALSE(part.empty() || part.starts_with('-')) << flag.name;
      }
    }
  }
}

TEST(CommandTableTest, EveryTextIdIsInAllTenCatalogs) {
  std::map<std::string, std::set<std::string>> catalogs = CatalogIds();
  ASSERT_EQ(catalogs.size(), 10u);
  std::set<std::string> used = IdsInSource();
  EXPECT_GT(used.size(), 100u) << "the source scan found the program's ids";
  for (std::string_view id : CommandTableTextIds()) used.insert(std::string(id));
  for (const auto& [file, ids] : catalogs) {
    for (const std::string& id : used) EXPECT_TRUE(ids.contains(id)) << file << " lacks " << id;
  }
}

// The name is compared exactly, including case, and a host without commands gives an empty table,
// not an error.
TEST(CommandTableTest, OnlyKubectlHasCommands) {
  EXPECT_TRUE(GetCLICommands("orbctl").empty());
  EXPECT_TRUE(GetCLICommands("Kubectl").empty());
  EXPECT_TRUE(GetCLICommands("").empty());
}

TEST(CommandTableTest, FixedUsageAndHostNameInFlagTexts) {
  // Kept in a local because ca_cert refers to an element inside it.
  std::vector<cli::Command> commands = GetCLICommands("kubectl");
  // init is first in the table and this flag is its last, as in kExpected; moving either breaks
  // the lookup.
  const cli::Flag& ca_cert = commands[0].flags.back();
  EXPECT_EQ(ca_cert.name, "device-oidc-ca-cert");
  EXPECT_EQ(ca_cert.usage,
            "Location of the certificate to be used for establishing a TLS connection with the "
            "OIDC server");
  // "<no value>" is what Go-style templates print for a parameter that was not passed. Finding it
  // in a help text means that a message asks for something the table did not supply.
  for (const cli::Command& command : commands) {
    for (const cli::Flag& flag : command.flags) {
      EXPECT_EQ(flag.usage.str().find("<no value>"), std::string::npos)
          << command.name << " " << flag.name;
    }
    EXPECT_EQ(command.usage.str().find("<no value>"), std::string::npos) << command.name;
  }
}

TEST(ConfigKeysTest, ListsAndTheirHelpForm) {
  ASSERT_EQ(TopicCreateConfigKeys().size(), 29u);
  ASSERT_EQ(TopicUpdateConfigKeys().size(), 29u);
  // begin and end come from two separate calls, so the function has to hand out the same storage
  // each time. The sets hold views, not copies of the keys.
  std::set<std::string_view> create(TopicCreateConfigKeys().begin(), TopicCreateConfigKeys().end());
  std::set<std::string_view> update(TopicUpdateConfigKeys().begin(), TopicUpdateConfigKeys().end());
  // 29 entries and 29 distinct ones mean no duplicates; with equal sets the same holds for the
  // update list.
  EXPECT_EQ(create.size(), 29u);
  EXPECT_EQ(create, update);
  EXPECT_EQ(TopicCreateConfigKeys().front(), "cleanup.policy");
  EXPECT_EQ(TopicCreateConfigKeys().back(), "local.retention.bytes");
  // The order differs between the lists: local.retention.ms has index 25 here, but is next to
  // last, index 27, in the create list, as the help test below shows.
  EXPECT_EQ(TopicUpdateConfigKeys()[25], "local.retention.ms");
  EXPECT_EQ(TopicUpdateConfigKeys().back(), "remote.log.copy.disable");

  // Each key gets a line break and three tabs in front and nothing after it, so the list can
  // follow directly on a sentence. No keys give no text at all, not an empty line.
  const std::string_view keys[] = {"a.b", "c"};
  EXPECT_EQ(UsageConfigKeys(keys), "\n\t\t\ta.b\n\t\t\tc");
  EXPECT_EQ(UsageConfigKeys({}), "");
}

TEST(ConfigKeysTest, TopicCreateConfigHelpStartsTheKeyListOnANewLine) {
  std::vector<cli::Command> commands = GetCLICommands("kubectl");
  auto found = std::find_if(commands.begin(), commands.end(), [](const cli::Command& command) {
    return command.name == "topic-create";
  });
  ASSERT_NE(found, commands.end());
  const cli::Command& create = *found;
  const std::string& usage = create.flags[3].usage;
  EXPECT_NE(usage.find("\n\t\t\tcleanup.policy\n\t\t\tcompression.type"), std::string::npos)
      << usage;
  EXPECT_TRUE(usage.ends_with("\n\t\t\tlocal.retention.ms\n\t\t\tlocal.retention.bytes")) << usage;
}

}  // namespace
}  // namespace vn::commands
