/*
 * Runs small command line applications in memory and compares exit status, standard output and
 * error output. Arguments pass through the application flags first, then the command name, then
 * that command's own flags, and finally reach an action, which records what it saw. An error at
 * either flag level stops the run before the action and prints the help of that level. Later tests
 * cover replaced help formatting, flags that are created on demand, and word wrapping.
 */
#include "cli/app.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/context.h"
#include "cli/help.h"
#include "core/strings.h"

namespace vn::cli {
namespace {

struct RunOutput {
  int status;
  std::string out;
  std::string err;
};

// Puts a program name in front, as in a real argv, so the tests list just what a user would type
// after it.
RunOutput RunApp(const App& app, std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  args.insert(args.begin(), "prog");
  int status = app.Run(args, out, err);
  return {status, out.str(), err.str()};
}

// What the last action saw.
struct Seen {
  std::string command;
  std::vector<std::string> args;
  std::vector<std::string> app_args;
  std::string name;
  bool json = false;
  long long broker = 0;
};

// The actions keep a reference to seen, so it must outlive the returned app and its copies.
App TestApp(Seen& seen) {
  App app;
  app.name = "tool app";
  app.help_name = "tool";
  app.version = "1.2.3 (dev)";
  app.usage = "Manage things";
  auto record = [&seen](Context& context) -> RunResult {
    seen.command = context.command_name();
    seen.args = context.Args();
    seen.app_args = context.AppArgs();
    seen.name = context.String("name");
    seen.json = context.Bool("json");
    seen.broker = context.Int("broker");
    return {};
  };

  Command show;
  show.name = "show";
  show.usage = "tool show [--name] NAME";
  show.description = "Show one thing.";
  // The first name in "name, n" is the long one and the rest are aliases; a lookup by either
  // reaches the same value.
  show.flags = {Flag::Text("name, n", "The name."), Flag::Switch("json", "JSON output."),
                Flag::Int("broker, b", "Broker id.")};
  show.action = record;
  app.commands.push_back(show);

  Command acl;
  acl.name = "acl";
  acl.usage = "tool acl --hosts HOSTS";
  acl.description = "Change an ACL.";
  // Without the built-in help flag, -h is free to serve as the short name of hosts.
  acl.help_flag = false;
  acl.flags = {Flag::Text("hosts, h", "Hosts."), Flag::Switch("json", "JSON.").Hidden()};
  acl.action = record;
  app.commands.push_back(acl);

  Command fail;
  fail.name = "fail";
  fail.description = "Fail with a status.";
  fail.flags = {Flag::Int("status", "Exit status.")};
  fail.action = [](Context& context) -> RunResult {
    return ExitWith(static_cast<int>(context.Int("status")), "it failed");
  };
  app.commands.push_back(fail);
  return app;
}

// Compared byte for byte, so spacing matters. The description column starts two spaces after the
// widest entry, "--broker value, -b value". Integer flags show their default even when it is 0,
// while the text flag with an empty default shows none.
const char kShowHelp[] =
    "NAME:\n"
    "  show - Show one thing.\n"
    "\n"
    "USAGE:\n"
    "  tool show [--name] NAME\n"
    "\n"
    "OPTIONS:\n"
    "  --name value, -n value    The name.\n"
    "  --json                    JSON output.\n"
    "  --broker value, -b value  Broker id. (default: 0)\n"
    "  --help, -h                show help\n";

// Commands and global options are aligned separately: "help, h" is 7 wide, so command descriptions
// start 9 characters after the indent, while "--version, -v" is 13 wide, which gives 15.
const char kAppHelp[] =
    "NAME:\n"
    "  tool app - Manage things\n"
    "\n"
    "USAGE:\n"
    "  tool command [command options] [arguments...]\n"
    "\n"
    "VERSION:\n"
    "  1.2.3 (dev)\n"
    "\n"
    "COMMANDS:\n"
    "  show     Show one thing.\n"
    "  acl      Change an ACL.\n"
    "  fail     Fail with a status.\n"
    "  help, h  Shows a list of commands or help for one command\n"
    "\n"
    "GLOBAL OPTIONS:\n"
    "  --help, -h     show help\n"
    "  --version, -v  print the version\n";

TEST(AppTest, RunsTheCommandWithFlagsAnywhere) {
  Seen seen;
  App app = TestApp(seen);
  // Flags may stand before, between or after positional arguments. The "--" ends flag parsing and
  // is dropped from Args(), so -z arrives as a plain argument, while AppArgs() keeps the words as
  // typed, from the command name on.
  RunOutput run = RunApp(app, {"show", "x", "--json", "-b", "4", "y", "--name=a", "--", "-z"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(seen.command, "show");
  EXPECT_EQ(seen.args, (std::vector<std::string>{"x", "y", "-z"}));
  EXPECT_EQ(seen.app_args, (std::vector<std::string>{"show", "x", "--json", "-b", "4", "y",
                                                     "--name=a", "--", "-z"}));
  EXPECT_EQ(seen.name, "a");
  EXPECT_TRUE(seen.json);
  EXPECT_EQ(seen.broker, 4);
}

TEST(AppTest, HelpAndVersion) {
  Seen seen;
  App app = TestApp(seen);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // No arguments at all gives the same text as --help. A version flag wins over a command that
  // follows it, and -h is answered even after a positional argument.
  const Case cases[] = {
      {{}, kAppHelp},
      {{"--help"}, kAppHelp},
      {{"-h"}, kAppHelp},
      {{"help"}, kAppHelp},
      {{"--version"}, "tool app version 1.2.3 (dev)\n"},
      {{"-v"}, "tool app version 1.2.3 (dev)\n"},
      {{"-version=true", "show"}, "tool app version 1.2.3 (dev)\n"},
      {{"show", "--help"}, kShowHelp},
      {{"show", "x", "-h"}, kShowHelp},
      {{"help", "show"}, kShowHelp},
      {{"h", "show"}, kShowHelp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunOutput run = RunApp(app, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // None of the help or version runs may reach an action.
  EXPECT_EQ(seen.command, "");
}

TEST(AppTest, UnknownCommandHasNoHelpTopic) {
  Seen seen;
  App app = TestApp(seen);
  // The name is looked up before the flags after it are parsed, so "nope --x" complains about the
  // command and not about --x. Asking for help on an unknown name gives the same message and
  // status 3.
  for (const auto& args : {std::vector<std::string>{"nope", "--x"}, {"help", "nope"}}) {
    RunOutput run = RunApp(app, args);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "No help topic for 'nope'\n");
  }
}

TEST(AppTest, AnAppWithoutCommandsAnswersEveryNameWithNoHelpTopic) {
  App app;
  app.name = "orbctl varnis";
  RunOutput run = RunApp(app, {"topics"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "No help topic for 'topics'\n");
}

TEST(AppTest, UsageErrorsPrintTheErrorAndTheCommandHelp) {
  Seen seen;
  App app = TestApp(seen);
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The message names the flag as it was typed, without its second dash: "-b two" reports -b and
  // not -broker.
  const Case cases[] = {
      {{"show", "--bogus"}, "flag provided but not defined: -bogus"},
      {{"show", "-b", "two"}, "invalid value \"two\" for flag -b: parse error"},
      {{"show", "x", "--name"}, "flag needs an argument: -name"},
      {{"show", "--json=no"}, "invalid boolean value \"no\" for -json: parse error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    RunOutput run = RunApp(app, c.args);
    EXPECT_EQ(run.status, 1);
    // Usage errors go to standard output together with the help, which leaves the error stream
    // empty.
    EXPECT_EQ(run.out, "Incorrect Usage: " + c.error + "\n\n" + kShowHelp);
    EXPECT_EQ(run.err, "");
  }
  EXPECT_EQ(seen.command, "");
}

TEST(AppTest, ApplicationFlagErrorShowsTheApplicationHelp) {
  Seen seen;
  App app = TestApp(seen);
  // A flag before the command name belongs to the application, so the application help follows the
  // error, and not the help of show.
  RunOutput run = RunApp(app, {"--bogus", "show"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            std::string("Incorrect Usage: flag provided but not defined: -bogus\n\n") + kAppHelp);
}

TEST(AppTest, CommandWithoutHelpFlag) {
  Seen seen;
  App app = TestApp(seen);
  // Here -h takes "h1,h2" as the value of hosts. If help were still bound to -h, this run would
  // print help and the action would not be recorded.
  RunOutput run = RunApp(app, {"acl", "-h", "h1,h2"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(seen.command, "acl");

  run = RunApp(app, {"acl", "--help"});
  EXPECT_EQ(run.status, 1);
  // The hidden json flag is absent from the options, and no help line is listed because this
  // command has none.
  EXPECT_EQ(run.out,
            "Incorrect Usage: flag provided but not defined: -help\n\n"
            "NAME:\n"
            "  acl - Change an ACL.\n"
            "\n"
            "USAGE:\n"
            "  tool acl --hosts HOSTS\n"
            "\n"
            "OPTIONS:\n"
            "  --hosts value, -h value  Hosts.\n");
}

TEST(AppTest, ActionFailureCarriesItsStatus) {
  Seen seen;
  App app = TestApp(seen);
  // The number given as --status becomes the exit status through ExitWith, and its message goes to
  // the error stream with a newline added.
  RunOutput run = RunApp(app, {"fail", "--status", "7"});
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "it failed\n");
}

TEST(AppTest, DefaultUsageLineAndReplacedFormatter) {
  Seen seen;
  App app = TestApp(seen);
  // The fail command sets no usage text, so the line is built from the application's help_name and
  // the command name.
  RunOutput run = RunApp(app, {"help", "fail"});
  EXPECT_EQ(run.out,
            "NAME:\n"
            "  fail - Fail with a status.\n"
            "\n"
            "USAGE:\n"
            "  tool fail [command options] [arguments...]\n"
            "\n"
            "OPTIONS:\n"
            "  --status value  Exit status. (default: 0)\n"
            "  --help, -h      show help\n");

  // The replacement shapes just the help part; the "Incorrect Usage" line is still printed before
  // it. Its flag lines arrive already aligned and without hidden flags.
  app.command_help_formatter = [](const CommandHelp& help) {
    std::string text = help.full_name + "|" + help.usage + "\n";
    for (const std::string& line : help.visible_flags) text += line + "\n";
    return text;
  };
  run = RunApp(app, {"acl", "--help"});
  EXPECT_EQ(run.out,
            "Incorrect Usage: flag provided but not defined: -help\n\n"
            "tool acl|tool acl --hosts HOSTS\n"
            "--hosts value, -h value  Hosts.\n");
}

TEST(AppTest, ContextOffersApplicationFlagsAndHelp) {
  App app;
  app.name = "x";
  // Hidden keeps the flag out of help, but it can still be typed and read.
  app.flags = {Flag::Switch("global", "").Hidden()};
  Command command;
  command.name = "c";
  command.flags = {Flag::Text("name, n", "")};
  std::string seen;
  command.action = [&seen](Context& context) -> RunResult {
    seen = context.GlobalBool("global") ? "global " : "";
    // Fills the flag from the first argument when it was not given. Set does not consume that
    // argument, so NArg() is still 1 below.
    if (!context.IsSet("name")) {
      EXPECT_TRUE(context.Set("name", context.Arg(0)));
    }
    // Reads through the short name what was set through the long one, which shows that both share
    // one value.
    seen += context.String("n") + " " + std::to_string(context.NArg());
    EXPECT_TRUE(context.GlobalSet("global", "false"));
    seen += context.GlobalBool("global") ? " on" : " off";
    // The action returns the result of the help lookup, so a failed lookup decides the status of
    // the whole run.
    return context.ShowCommandHelp("missing");
  };
  app.commands.push_back(command);
  RunOutput run = RunApp(app, {"--global", "c", "first"});
  // Built up as "global ", then "first 1", then " off" after the action has cleared the switch.
  EXPECT_EQ(seen, "global first 1 off");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "No help topic for 'missing'\n");
}

TEST(AppTest, CommandListWrapsLongDescriptionsWithin80Columns) {
  App app;
  app.name = "x";
  Command command;
  command.name = "a-rather-long-command-name";
  command.description =
      "Increase the number of partitions for a topic. Optionally, existing partitions can be "
      "re-assigned when increasing the number of partitions.";
  app.commands.push_back(command);
  std::string help = app.AppHelpText();
  // The description starts at column 2 + 26 + 2 = 30, which leaves 50 of 80. "Optionally, existing
  // partitions can be re-assigned" is exactly 50 characters long, so it tests the limit itself.
  EXPECT_NE(
      help.find("  a-rather-long-command-name  Increase the number of partitions for a topic.\n"
                "                              Optionally, existing partitions can be re-assigned\n"
                "                              when increasing the number of partitions.\n"),
      std::string::npos)
      << help;
  // Byte counts equal columns here because the whole text is ASCII.
  for (const std::string& line : Split(help, "\n")) EXPECT_LE(line.size(), 80u) << line;
}

// Flags given as a function are made when a run first reads them: never for the version or the
// command list, once and only for the command that runs.
TEST(AppTest, DeferredFlagsAreMadeOnlyForTheCommandThatRuns) {
  // Counts by command name how often the flags were created; an absent key means never.
  std::map<std::string, int> made;
  std::string seen_name;
  App app;
  app.name = "tool";
  app.version = "1.0";
  for (std::string name : {"show", "list"}) {
    Command command;
    command.name = name;
    command.description = "Does " + name + ".";
    // The name is captured by value because the loop variable ends with each round, while the
    // function is called much later. The counter is captured by reference so that the test sees
    // the changes.
    command.flags = FlagList::Deferred([&made, name] {
      ++made[name];
      return std::vector<Flag>{Flag::Text("name, n", "The name.")};
    });
    command.action = [&seen_name](Context& context) -> RunResult {
      seen_name = context.String("name");
      return {};
    };
    app.commands.push_back(command);
  }

  EXPECT_EQ(RunApp(app, {"--version"}).status, 0);
  EXPECT_NE(RunApp(app, {"help"}).out.find("Does list."), std::string::npos);
  // The command list needs names and descriptions but no flags, so nothing may have been created
  // yet.
  EXPECT_TRUE(made.empty());

  RunOutput run = RunApp(app, {"show", "-n", "a"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(seen_name, "a");
  EXPECT_EQ(made, (std::map<std::string, int>{{"show", 1}}));
  RunApp(app, {"show", "--help"});
  // Still 1 after a second run that prints the options: the flags made by the first run are kept
  // with the application and used again.
  EXPECT_EQ(made, (std::map<std::string, int>{{"show", 1}}));
}

TEST(HelpTest, WrapWords) {
  struct Case {
    std::string_view text;
    int width;
    std::vector<std::string> lines;
  };
  // Runs of spaces collapse, and a word longer than the width stays whole on its own line. Line
  // breaks in the text are kept, so "a\n" gives a last empty line, and empty text gives one empty
  // line. The accented pair is 7 code points but 11 bytes, so counting bytes would split it.
  const Case cases[] = {
      {"", 10, {""}},
      {"one two three", 7, {"one two", "three"}},
      {"  a   b  ", 10, {"a b"}},
      {"abcdefghij xy", 5, {"abcdefghij", "xy"}},
      {"\u00e9t\u00e9 \u00e9t\u00e9 x",
       7,
       {"\u00e9t\u00e9 \u00e9t\u00e9", "x"}},  // widths in code points
      {"a\n\nb", 10, {"a", "", "b"}},
      {"a\n", 10, {"a", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapWords(c.text, c.width), c.lines) << c.text;
}

}  // namespace
}  // namespace vn::cli
