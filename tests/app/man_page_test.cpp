// The manual page the build writes: every command of the table with every one of its flags, as
// a reader of `man kubectl-vn` sees it, and roff that groff reads without a warning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "fakes/shell_output.h"

namespace vn {
namespace {

using ::testing::HasSubstr;

using Output = testing::ShellOutput;
using testing::Capture;

// The page as groff lays it out for a wide terminal, without bold or underlining.
Output Rendered() { return Capture("groff -man -Tutf8 -rLL=200n -P-cbou '" VN_MAN_PAGE "'"); }

// The part of the rendered page that describes `command`: from its heading to the next one.
std::string Section(const std::string& page, const std::string& command) {
  size_t start = page.find("\n   " + command + "\n");
  if (start == std::string::npos) return "";
  // Headings are indented by three spaces, the text below them by seven.
  size_t end = start + 1;
  while ((end = page.find("\n   ", end + 1)) != std::string::npos && page[end + 4] == ' ') {
  }
  size_t next_part = page.find("\nENVIRONMENT\n", start);
  return page.substr(start, std::min(end, next_part) - start);
}

// `text` with every run of white space made one space: a text as the page wraps it.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    bool space = c == ' ' || c == '\n' || c == '\t';
    if (!space) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(ManPageTest, EveryCommandWithEveryFlagAndItsDefault) {
  Output page = Rendered();
  ASSERT_EQ(page.status, 0);
  Output warnings = Capture("groff -man -Tutf8 -ww -z '" VN_MAN_PAGE "' 2>&1");
  EXPECT_EQ(warnings.text, "");
  EXPECT_EQ(warnings.status, 0);
  for (const char* part : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "ENVIRONMENT", "FILES",
                           "EXIT STATUS", "EXAMPLES"}) {
    EXPECT_THAT(page.text, HasSubstr("\n" + std::string(part) + "\n"));
  }
  for (const char* variable :
       {"NIMBRA_COLOR", "QUELM_COLOR", "NO_COLOR", "SSL_CERT_FILE", "SSL_CERT_DIR", "ORBCTL_HOME",
        "KUBECONFIG", "VN_MAX_LIST_ENTRIES", "VN_MAX_LIST_PAGES"}) {
    // Named on a heading line of its own (alone or beside the variables it goes with).
    size_t start = page.text.find("\nENVIRONMENT\n");
    std::string environment = page.text.substr(start, page.text.find("\nFILES\n") - start);
    EXPECT_THAT(environment, ::testing::ContainsRegex("\n       ([A-Z_]+, )*" +
                                                      std::string(variable) + "(,|\n)"));
  }

  auto commands = commands::GetCLICommands("kubectl");
  ASSERT_EQ(commands.size(), 47u);
  for (const cli::Command& command : commands) {
    SCOPED_TRACE(command.name);
    std::string section = Section(page.text, command.name);
    ASSERT_FALSE(section.empty());
    EXPECT_THAT(Squeezed(section), HasSubstr(Squeezed(command.description.str())));
    EXPECT_THAT(Squeezed(section), HasSubstr("Usage: " + Squeezed(command.usage.str())));
    std::vector<cli::Flag> flags = command.flags;
    if (command.help_flag) flags.push_back(cli::HelpFlag());
    for (const cli::Flag& flag : flags) {
      // A line of its own for each flag: the long name first, then the one-letter one; below it
      // the help.
      std::vector<std::string> names = flag.Names();
      std::string line;
      size_t at = 0;
      for (; (at = section.find("\n       " + cli::DashedName(names[0]), at)) != std::string::npos;
           ++at) {
        line = section.substr(at + 8, section.find('\n', at + 1) - at - 8);
        char after = line.size() > names[0].size() + 2 ? line[names[0].size() + 2] : ' ';
        if (after == ' ' || after == ',') break;
        line.clear();
      }
      ASSERT_FALSE(line.empty()) << names[0];
      if (names.size() > 1) {
        EXPECT_THAT(line, HasSubstr(", -" + names[1])) << line;
      }
      std::string help_text = section.substr(at, section.find("\n\n", at + 1) - at);
      // The same words as `kubectl vn help COMMAND` shows, default included.
      std::string help_line = cli::FlagHelpLine(flag);
      EXPECT_EQ(Squeezed(help_text), Squeezed(help_line.substr(0, help_line.find('\t'))) + " " +
                                         Squeezed(help_line.substr(help_line.find('\t') + 1)));
    }
  }
}

}  // namespace
}  // namespace vn
