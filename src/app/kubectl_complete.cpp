#include "app/kubectl_complete.h"

#include <iostream>
#include <set>
#include <sstream>

#include "app/app_definition.h"
#include "cli/completion.h"
#include "commands/autocomplete.h"
#include "config/cli_name.h"
#include "core/strings.h"

namespace vn::app {

namespace {

// Cobra's directive "no file completion": the shell offers no file names instead.
constexpr std::string_view kNoFileCompletion = ":4";

// An output stream that drops what it is given.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The candidates the completion printed (one per line, or each followed by a blank), in order
// and once each, that begin with `word`.
std::vector<std::string> Candidates(const std::string& printed, const std::string& word) {
  std::vector<std::string> candidates;
  std::set<std::string, std::less<>> seen;
  std::istringstream in(printed);
  for (std::string candidate; in >> candidate;) {
    if (candidate.starts_with(word) && seen.insert(candidate).second) {
      candidates.push_back(candidate);
    }
  }
  return candidates;
}

}  // namespace

bool IsKubectlComplete(std::string_view program_path) {
  std::string base = ToLower(config::PathBase(program_path));
  return base == kKubectlCompleteName || base.starts_with(std::string(kKubectlCompleteName) + ".");
}

int KubectlComplete(VarnisPlugin& plugin, config::PluginContext& context,
                    const std::vector<std::string>& words) {
  const std::string word = words.empty() ? "" : words.back();
  const std::vector<std::string> before(words.begin(), words.end() - (words.empty() ? 0 : 1));
  std::ostringstream printed;
  int status = 0;
  if (word.starts_with('-')) {
    // A flag name: the framework's own flag completion, also for commands whose completion
    // hook would complete the flag's value instead.
    cli::App app = GetPluginAppDefinition(context, plugin);
    std::vector<std::string> line = before;
    line.push_back(word);
    cli::PrintFlagSuggestions(app.AllFlags(), word, line, printed);
    const cli::Command* command = before.empty() ? nullptr : app.FindCommand(before.front());
    if (command != nullptr) cli::PrintFlagSuggestions(command->flags, word, line, printed);
  } else {
    // The first word is a command name; after it, the command's completion decides. Messages
    // of a command that cannot complete (not initialised, server down) are not candidates.
    std::vector<std::string> args = before;
    if (!before.empty()) args.push_back(word);
    args.push_back("--" + std::string(commands::kAutocompleteSwitch));
    NullBuffer discard;
    std::ostream errors(&discard);
    plugin.UI = std::make_unique<ui::UI>(std::cin, printed, errors);
    status = plugin.Run(context, args);
    plugin.UI.reset();
  }
  for (const std::string& candidate : Candidates(printed.str(), word)) {
    std::cout << candidate << '\n';
  }
  std::cout << kNoFileCompletion << '\n';
  std::cout.flush();
  return status;
}

}  // namespace vn::app
