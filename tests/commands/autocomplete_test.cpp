/*
 * Checks what shell completion hands to a command. Complete builds the kubectl command table,
 * replaces each action with a probe, runs the app on the given arguments and returns what the
 * probe saw together with status and output. Commands with a completion hook reach the probe,
 * where AutocompleteWordAndFlag splits the line into a word and a flag; for the others the app
 * prints matching flag names itself.
 */
#include "commands/autocomplete.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/app.h"
#include "commands/command_table.h"

namespace vn::commands {
namespace {

// Runs the plug-in's commands with an action that reports what completion would complete.
struct Completion {
  int status = -1;
  std::string out;
  int action_runs = 0;
  AutocompleteRequest request;
  bool first_flag_matches = false;
};

Completion Complete(std::vector<std::string> args) {
  Completion result;
  cli::App app;
  app.name = "kubectl varnis";
  app.completion_switch = std::string(kAutocompleteSwitch);
  app.commands = GetCLICommands("kubectl");
  for (cli::Command& command : app.commands) {
    // The probe writes to result by reference, so it must run before Complete returns; it does,
    // inside app.Run. flags.front() needs a command with at least one flag.
    command.action = [&result](cli::Context& context) -> cli::RunResult {
      ++result.action_runs;
      result.request = AutocompleteWordAndFlag(context);
      result.first_flag_matches =
          FlagMatches(result.request.flag, context.command()->flags.front());
      return {};
    };
  }
  std::ostringstream out;
  std::ostringstream err;
  args.insert(args.begin(), "varnis");
  result.status = app.Run(args, out, err);
  result.out = out.str();
  EXPECT_EQ(err.str(), "");
  return result;
}

// The word is the last argument before the switch, and with nothing after the command it is the
// command name itself. The flag is the last dashed argument, without its dashes, even with words
// in between: --json a b gives word b and flag json. A dashed last argument leaves the word empty.
TEST(AutocompleteTest, WordAndFlag) {
  struct Case {
    std::vector<std::string> args;
    std::string word;
    std::string flag;
    bool first_flag_matches;
  };
  const Case cases[] = {
      {{"topic", "--autocomplete"}, "topic", "", false},
      {{"topic", "--name", "--autocomplete"}, "", "name", true},
      {{"topic", "-n", "--autocomplete"}, "", "n", true},
      {{"topic", "--name", "my", "--autocomplete"}, "my", "name", true},
      {{"topic", "my", "--autocomplete"}, "my", "", false},
      {{"topic", "--json", "a", "b", "--autocomplete"}, "b", "json", false},
      {{"topic-delete", "---name", "--autocomplete"}, "", "name", true},
      {{"geo-cluster", "-d", "x", "--autocomplete"}, "x", "d", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Completion result = Complete(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    // request is filled in only by the probe, so the checks below need it to have run.
    ASSERT_EQ(result.action_runs, 1);
    EXPECT_TRUE(result.request.active);
    EXPECT_EQ(result.request.word, c.word);
    EXPECT_EQ(result.request.flag, c.flag);
    EXPECT_EQ(result.first_flag_matches, c.first_flag_matches);
  }
}

// geo-cluster has help_flag false in the command table, yet -h stops its hook as well.
TEST(AutocompleteTest, HelpAmongTheArgumentsStopsTheHook) {
  for (const auto& args : {std::vector<std::string>{"topic", "-h", "--autocomplete"},
                           {"topic", "x", "--help", "--name", "--autocomplete"},
                           {"geo-cluster", "-h", "--autocomplete"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    Completion result = Complete(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.action_runs, 0);
    EXPECT_EQ(result.out, "");
  }
}

TEST(AutocompleteTest, InactiveOutsideCompletion) {
  Completion result = Complete({"topic", "--name", "x"});
  EXPECT_EQ(result.action_runs, 1);
  EXPECT_FALSE(result.request.active);
  EXPECT_EQ(result.request.word, "");
  EXPECT_EQ(result.request.flag, "");
}

TEST(AutocompleteTest, CommandsWithoutHookCompleteFlagNames) {
  Completion result = Complete({"topics", "--f", "--autocomplete"});
  EXPECT_EQ(result.action_runs, 0);
  EXPECT_EQ(result.out, "--filter\n");

  result = Complete({"topics", "x", "--autocomplete"});
  EXPECT_EQ(result.action_runs, 0);
  EXPECT_EQ(result.out, "");

  // json is this command's only flag starting with j.
  result = Complete({"connector-config-vexa-sink", "--j", "--autocomplete"});
  EXPECT_EQ(result.out, "") << "hidden switches are not offered";
}

TEST(FlagMatchesTest, ComparesEachName) {
  const cli::Flag flag = cli::Flag::Text("name, n", "");
  EXPECT_TRUE(FlagMatches("name", flag));
  EXPECT_TRUE(FlagMatches("n", flag));
  EXPECT_FALSE(FlagMatches("nam", flag));
  // A request without a flag carries an empty name, which must not match the first flag.
  EXPECT_FALSE(FlagMatches("", flag));
  EXPECT_TRUE(FlagMatches("json", cli::Flag::Switch("json", "")));
}

}  // namespace
}  // namespace vn::commands
