/*
 * Pins the exact help text a user of the plugin sees, down to trailing spaces and column widths.
 * Most tests run the real command table through an app wired with the help formatter and compare
 * what lands on standard output. Two others call the formatter directly with a hand-made
 * CommandHelp, which isolates its raw text from the alignment seen in full runs. Colour is a
 * global switch, so the fixture resets it around each test.
 */
#include "commands/help_template.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/app.h"
#include "commands/command_table.h"
#include "ui/colors.h"

namespace vn::commands {
namespace {

struct RunOutput {
  int status;
  std::string out;
};

// Builds a fresh app for each call and runs it in memory. Callers pass only the command and its
// options.
RunOutput RunPlugin(std::vector<std::string> args) {
  cli::App app;
  app.name = "kubectl varnis";
  app.help_name = "kubectl vn";
  app.command_help_formatter = CommandHelpTemplate();
  app.commands = GetCLICommands("kubectl");
  std::ostringstream out;
  std::ostringstream err;
  // The first argument stands for the program name, so the command has to come second.
  args.insert(args.begin(), "varnis");
  int status = app.Run(args, out, err);
  // This holds for failing runs too: usage errors are expected on the output stream, never on the
  // error stream.
  EXPECT_EQ(err.str(), "");
  return {status, out.str()};
}

// The colour switch outlives a test. Turning it off both before and after keeps the one coloured
// test from changing the plain text the others expect.
class HelpTemplateTest : public testing::Test {
 protected:
  void SetUp() override { ui::SetColorsOn(false); }
  void TearDown() override { ui::SetColorsOn(false); }
};

// The help column follows the longest flag: two spaces of indent, 22 characters of "--name value,
// -n value" and a gap of two put it at 26. The line of two spaces after the usage is part of the
// expected text.
const char kTopicHelp[] =
    "NAME\n"
    "  topic - Display details of a topic.\n"
    "\n"
    "USAGE:\n"
    "  kubectl vn topic [--name] TOPIC_NAME [--json]\n"
    "  \n"
    "OPTIONS:\n"
    "  --name value, -n value  Topic name\n"
    "  --json                  Optional. Format output in JSON.\n"
    "  --help, -h              show help\n"
    "\n";

TEST_F(HelpTemplateTest, TopicHelpIsAligned) {
  // Both ways of asking for help must give the same bytes and succeed.
  for (const auto& args : {std::vector<std::string>{"topic", "--help"}, {"help", "topic"}}) {
    RunOutput run = RunPlugin(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kTopicHelp);
  }
}

TEST_F(HelpTemplateTest, HeadingsUseTheHeaderColour) {
  ui::SetColorsOn(true);
  cli::CommandHelp help;
  help.name = "x";
  help.description = "Does x.";
  help.usage = "kubectl vn x";
  // The tab separates flag from help text. The formatter passes it through unchanged, while full
  // runs show it already turned into padding.
  help.visible_flags = {"--json\tJSON."};
  EXPECT_EQ(CommandHelpTemplate()(help),
            "\x1b[1mNAME\x1b[0m\n  x - Does x.\n\n\x1b[1mUSAGE:\x1b[0m\n  kubectl vn x\n  \n"
            "\x1b[1mOPTIONS:\x1b[0m\n  --json\tJSON.\n\n");
}

TEST_F(HelpTemplateTest, WithoutVisibleFlagsTheOptionsAreLeftOut) {
  cli::CommandHelp help;
  help.name = "x";
  // Aliases follow the name, joined by commas. With no visible flags the heading goes too, not
  // just its lines.
  help.aliases = {"y", "z"};
  help.description = "Does x.";
  help.usage = "kubectl vn x";
  EXPECT_EQ(CommandHelpTemplate()(help),
            "NAME\n  x, y, z - Does x.\n\nUSAGE:\n  kubectl vn x\n  \n");
}

TEST_F(HelpTemplateTest, MultiLineFlagHelpLinesUpUnderTheHelpColumn) {
  RunOutput run = RunPlugin({"topic-create", "-h"});
  EXPECT_EQ(run.status, 0);
  // 40 is the indent of 2, the 36 characters of "--replication-factor value, -r value" and the gap
  // of 2. A longer flag on this command would move every expected line.
  const std::string column(40, ' ');
  const std::string expected_options =
      "OPTIONS:\n"
      "  --name value, -n value                Topic name\n"
      "  --partitions value, -p value          Set the number of partitions for the topic. "
      "(default: 0)\n"
      "  --replication-factor value, -r value  Set the replication factor for the topic. "
      "(default: 0)\n"
      "  --config KEY=VALUE, -c KEY=VALUE      Optional. Set a configuration option for the topic "
      "as a KEY=VALUE pair.\n" +
      column + " Multiple --config options can be specified.\n" + column +
      " Each '--config' option can specify a semicolon-delimited list of assignments.\n" + column +
      "The following is a list of valid configuration keys:\n" + column + "    cleanup.policy\n" +
      column + "    compression.type\n";
  // Only the start and the end of the options are compared, so configuration keys can be added in
  // the middle of the list without touching this test.
  EXPECT_NE(run.out.find(expected_options), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with(column + "    local.retention.bytes\n" +
                                "  --help, -h                            show help\n\n"))
      << run.out;
}

TEST_F(HelpTemplateTest, DefaultsShowInTheFlagLines) {
  RunOutput run = RunPlugin({"help", "schema-add"});
  EXPECT_NE(run.out.find("  --version value, -v value  Optional. Schema version. Default value is "
                         "'1.0.0'. (default: \"1.0.0\")\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  --trace value              Optional. Trace level. One of 'info', "
                         "'warning' or 'error'. (default: \"off\")\n"),
            std::string::npos)
      << run.out;
}

TEST_F(HelpTemplateTest, HiddenFlagsAreNotShown) {
  RunOutput run = RunPlugin({"help", "connector-config-vexa-sink"});
  EXPECT_EQ(run.out.find("--json"), std::string::npos) << run.out;
  // Shows that real help was printed; empty output would pass the check above as well.
  EXPECT_NE(run.out.find("--format value"), std::string::npos) << run.out;
}

TEST_F(HelpTemplateTest, CommandsWithoutHelpFlagRejectHelp) {
  // This command has no help flag, so --help is an unknown flag: status 1, then the reason, then
  // the command's help without a "show help" line.
  RunOutput run = RunPlugin({"acls", "--help"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      run.out.starts_with("Incorrect Usage: flag provided but not defined: -help\n\nNAME\n"
                          "  acls - List the access control lists (ACLs).\n"))
      << run.out;
  EXPECT_EQ(run.out.find("show help"), std::string::npos);
}

}  // namespace
}  // namespace vn::commands
