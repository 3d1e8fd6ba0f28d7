/*
 * Checks what is printed when the last argument is the completion switch. The words before it
 * select a command; then either its own hook writes the candidates or its flag names are listed.
 * Without a known command, the command names or the application flags are offered instead. Normal
 * actions must not run in this mode, and parse errors are not reported.
 */
#include "cli/completion.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/app.h"
#include "cli/context.h"

namespace vn::cli {
namespace {

struct RunOutput {
  int status;
  std::string out;
};

// Also requires an empty error stream on each run, since completion must stay silent about bad
// input.
RunOutput RunApp(const App& app, std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  args.insert(args.begin(), "prog");
  int status = app.Run(args, out, err);
  EXPECT_EQ(err.str(), "");
  return {status, out.str()};
}

// The hook writes through hook_args, so the pointed-to vector must outlive the runs of the app.
App CompletionApp(std::vector<std::string>* hook_args) {
  App app;
  app.name = "x";
  app.completion_switch = "autocomplete";
  Command plain;
  plain.name = "plain";
  plain.flags = {Flag::Text("name, n", ""), Flag::Switch("json", ""),
                 Flag::Switch("secret", "").Hidden(), Flag::Text("notes", "").Hidden()};
  plain.action = [](Context&) -> RunResult {
    ADD_FAILURE() << "the action must not run while completing";
    return {};
  };
  app.commands.push_back(plain);
  // Copied after plain is complete, so it has the same flags and the same action that fails the
  // test when run.
  Command hooked = plain;
  hooked.name = "hooked";
  hooked.aliases = {"hk"};
  hooked.completion = [hook_args](Context& context) -> RunResult {
    *hook_args = context.AppArgs();
    context.out() << "hook:" << context.String("name") << "\n";
    return {};
  };
  app.commands.push_back(hooked);
  return app;
}

TEST(CompletionTest, FlagNamesForACommandWithoutHook) {
  std::vector<std::string> hook_args;
  App app = CompletionApp(&hook_args);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Application flags come before the command's own. Flags already given are left out under all
  // their names: after --help, neither --help nor -h is offered, and -n removes name but leaves
  // --notes. The hidden switch secret is not offered, yet the hidden text flag notes is. A plain
  // word or an unknown prefix gives no output.
  const Case cases[] = {
      {{"plain", "--j", "--autocomplete"}, "--json\n"},
      {{"plain", "-n", "--autocomplete"}, "--notes\n"},
      {{"plain", "--n", "--autocomplete"}, "--name\n--notes\n"},
      {{"plain", "--name", "a", "--n", "--autocomplete"}, "--notes\n"},
      {{"plain", "-", "--autocomplete"},
       "--help\n-h\n--version\n-v\n--name\n-n\n--json\n--notes\n"},
      {{"plain", "--help", "-", "--autocomplete"}, "--version\n-v\n--name\n-n\n--json\n--notes\n"},
      {{"plain", "--h", "--autocomplete"}, "--help\n"},
      {{"plain", "--s", "--autocomplete"}, ""},
      {{"plain", "word", "--autocomplete"}, ""},
      {{"plain", "--bogus", "--autocomplete"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunOutput run = RunApp(app, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
  }
}

TEST(CompletionTest, HookReceivesTheArgumentsWithoutTheSwitchAndIgnoresParseErrors) {
  std::vector<std::string> hook_args;
  App app = CompletionApp(&hook_args);
  // The trailing --name has no value, which would be a usage error in a normal run. The hook still
  // runs and can read "abc" from the earlier -n, and it sees the alias hk as typed.
  RunOutput run = RunApp(app, {"hk", "-n", "abc", "--name", "--autocomplete"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "hook:abc\n");
  EXPECT_EQ(hook_args, (std::vector<std::string>{"hk", "-n", "abc", "--name"}));
}

TEST(CompletionTest, WithoutACommandListsCommandsOrApplicationFlags) {
  std::vector<std::string> hook_args;
  App app = CompletionApp(&hook_args);
  EXPECT_EQ(RunApp(app, {"--autocomplete"}).out, "plain\nhooked\nhk\nhelp\nh\n");
  // An incomplete command name does not narrow the list: "pl" prints the same names as no word at
  // all.
  EXPECT_EQ(RunApp(app, {"pl", "--autocomplete"}).out, "plain\nhooked\nhk\nhelp\nh\n");
  EXPECT_EQ(RunApp(app, {"--ver", "--autocomplete"}).out, "--version\n");
}

TEST(CompletionTest, WithoutCompletionSwitchTheWordIsAnOrdinaryFlag) {
  std::vector<std::string> hook_args;
  App app = CompletionApp(&hook_args);
  // With an empty switch name the feature is off, and the word is parsed like other flags.
  app.completion_switch.clear();
  RunOutput run = RunApp(app, {"plain", "--autocomplete"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.starts_with("Incorrect Usage: flag provided but not defined: -autocomplete"));
}

TEST(CompletionTest, CompletionSwitchIsAHiddenApplicationFlag) {
  std::vector<std::string> hook_args;
  App app = CompletionApp(&hook_args);
  std::vector<Flag> flags = app.AllFlags();
  // Help and version come first, then the switch. The check must stop the test on failure because
  // index 2 is read next.
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_EQ(flags[2].name, "autocomplete");
  EXPECT_TRUE(flags[2].hidden);
  EXPECT_EQ(app.AppHelpText().find("autocomplete"), std::string::npos);
}

}  // namespace
}  // namespace vn::cli
