/*
 * Checks that ContextFlagValues passes on what a real App.Run has parsed, so the expectations sit
 * inside the command's action.
 */
#include "commands/context_flag_values.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/app.h"

namespace vn::commands {
namespace {

TEST(ContextFlagValuesTest, ReadsTheParsedCommandLine) {
  cli::App app;
  app.name = "x";
  cli::Command command;
  command.name = "c";
  command.flags = {cli::Flag::Text("name, n", ""), cli::Flag::Switch("json", ""),
                   cli::Flag::Int("broker, b", ""), cli::Flag::TextList("config, c", ""),
                   cli::Flag::Text("trace", "", "off")};
  // Proves that the action ran; otherwise its expectations could be skipped unnoticed.
  bool ran = false;
  command.action = [&ran](cli::Context& context) -> cli::RunResult {
    ContextFlagValues flags(context);
    // Read through the base interface, as code that takes FlagValues does.
    const config::FlagValues& values = flags;
    EXPECT_TRUE(values.IsSet("name"));
    EXPECT_EQ(values.String("name"), "t1");
    EXPECT_TRUE(values.Bool("json"));
    EXPECT_EQ(values.Int("broker"), 3);
    // -c and --config fill the same list, in command-line order.
    EXPECT_EQ(values.StringList("config"), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_FALSE(values.IsSet("trace"));
    // The default is readable although IsSet is false.
    EXPECT_EQ(values.String("trace"), "off");
    EXPECT_FALSE(values.IsSet("status"));
    ran = true;
    return {};
  };
  app.commands.push_back(command);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(
      app.Run({"x", "c", "-n", "t1", "--json", "-c", "a=1", "-b=3", "--config", "b=2"}, out, err),
      0);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vn::commands
