#include "commands/host_metadata.h"

#include <gtest/gtest.h>

#include "commands/command_table.h"

namespace vn::commands {
namespace {

TEST(HostMetadataTest, OneRecordPerCommandWithTheCompletionSwitch) {
  std::vector<cli::Command> definitions = GetCLICommands("kubectl");
  std::vector<metadata::Command> commands = GetPluginCommandDefinition("kubectl");
  ASSERT_EQ(commands.size(), definitions.size());
  ASSERT_FALSE(commands.empty());
  for (size_t i = 0; i < commands.size(); ++i) {
    const metadata::Command& command = commands[i];
    const cli::Command& definition = definitions[i];
    SCOPED_TRACE(definition.name);
    EXPECT_EQ(command.Namespace, "vn");
    EXPECT_EQ(command.Name, definition.name);
    EXPECT_EQ(command.Alias, "");
    EXPECT_TRUE(command.Aliases.empty());
    EXPECT_EQ(command.Description, definition.description);
    EXPECT_EQ(command.Usage, definition.usage);
    EXPECT_FALSE(command.Hidden);
    EXPECT_EQ(command.Stage, "");
    ASSERT_EQ(command.Flags.size(), definition.flags.size() + 1);
    for (size_t j = 0; j < definition.flags.size(); ++j) {
      EXPECT_EQ(command.Flags[j].Name, definition.flags[j].name);
      EXPECT_EQ(command.Flags[j].Description, definition.flags[j].usage);
      EXPECT_EQ(command.Flags[j].HasValue, definition.flags[j].kind != cli::FlagKind::kSwitch);
      EXPECT_FALSE(command.Flags[j].Hidden);
    }
    const metadata::Flag& last = command.Flags.back();
    EXPECT_EQ(last.Name, "autocomplete");
    EXPECT_EQ(last.Description, "");
    EXPECT_FALSE(last.HasValue);
    EXPECT_TRUE(last.Hidden);
  }
  EXPECT_EQ(commands[0].Flags[0].Name, "namespace, n");
  EXPECT_TRUE(commands[0].Flags[0].HasValue);
  EXPECT_FALSE(commands[0].Flags[8].HasValue);  // skip-ssl-validation
}

TEST(HostMetadataTest, EmptyUnderOtherHosts) {
  EXPECT_TRUE(GetPluginCommandDefinition("orbctl").empty());
}

TEST(HostMetadataTest, JsonForm) {
  metadata::Command command;
  command.Namespace = "vn";
  command.Name = "x";
  command.Description = "Does <x> & more.";
  command.Usage = "kubectl vn x";
  command.Flags = {{"name, n", "Name.", true, false}};
  // The dump is compared as text, so the order of the keys counts. An empty Aliases list is
  // written as null rather than [], and the characters <, > and & stay unescaped.
  EXPECT_EQ(metadata::ToJson(command).dump(),
            R"({"Namespace":"vn","Name":"x","Alias":"","Aliases":null,)"
            R"("Description":"Does <x> & more.","Usage":"kubectl vn x",)"
            R"("Flags":[{"Name":"name, n","Description":"Name.","HasValue":true,"Hidden":false}],)"
            R"("Hidden":false,"Stage":""})");
  // Swaps the two lists' roles: now Flags is empty and must become null, while Aliases is a real
  // array.
  command.Flags.clear();
  command.Aliases = {"y"};
  nlohmann::ordered_json json = metadata::ToJson(command);
  EXPECT_TRUE(json["Flags"].is_null());
  EXPECT_EQ(json["Aliases"].dump(), R"(["y"])");
}

TEST(HostMetadataTest, NameAndAliases) {
  metadata::Command command;
  command.Name = "x";
  EXPECT_EQ(command.NameAndAliases(), (std::vector<std::string>{"x"}));
  command.Alias = "a";
  EXPECT_EQ(command.NameAndAliases(), (std::vector<std::string>{"x", "a"}));
  // Alias is used only while Aliases is empty; once the list is filled, "a" disappears from the
  // result.
  command.Aliases = {"b", "c"};
  EXPECT_EQ(command.NameAndAliases(), (std::vector<std::string>{"x", "b", "c"}));
}

}  // namespace
}  // namespace vn::commands
