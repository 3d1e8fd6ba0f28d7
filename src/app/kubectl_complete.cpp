#include "app/kubectl_complete.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "api/api_client.h"
#include "app/app_definition.h"
#include "auth/bearer.h"
#include "cli/completion.h"
#include "commands/autocomplete.h"
#include "commands/autocomplete_names.h"
#include "commands/command_table.h"
#include "config/cli_name.h"
#include "config/config_storage.h"
#include "core/abort.h"
#include "core/files.h"
#include "core/json_nesting.h"
#include "core/strings.h"

namespace vn::app {

namespace {

// Cobra's directives: "no file completion" (the shell offers no file names instead), and the
// default, with which the shell completes file names (for a path, where nothing is ours to offer).
constexpr std::string_view kNoFileCompletion = ":4";
constexpr std::string_view kFileCompletion = ":0";

// Completion that asks the service gives up after this: a slow or dead server offers nothing
// rather than holding the shell.
constexpr auto kServiceDeadline = std::chrono::seconds(2);

// An output stream that drops what it is given.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// No flags: the stored configuration as it is.
class NoFlags : public config::FlagValues {
 public:
  bool IsSet(std::string_view) const override { return false; }
  std::string String(std::string_view) const override { return ""; }
  bool Bool(std::string_view) const override { return false; }
  long long Int(std::string_view) const override { return 0; }
  std::vector<std::string> StringList(std::string_view) const override { return {}; }
};

// The candidates that begin with `word`, in order and once each.
std::vector<std::string> Candidates(const std::vector<std::string>& offered,
                                    const std::string& word) {
  std::vector<std::string> candidates;
  std::set<std::string, std::less<>> seen;
  for (const std::string& candidate : offered) {
    if (!candidate.empty() && candidate.starts_with(word) && seen.insert(candidate).second) {
      candidates.push_back(candidate);
    }
  }
  return candidates;
}

std::vector<std::string> Lines(const std::string& printed) {
  std::vector<std::string> lines;
  std::istringstream in(printed);
  for (std::string line; in >> line;) lines.push_back(line);
  return lines;
}

std::string WithoutDashes(std::string_view arg) {
  for (int i = 0; i < 2 && arg.starts_with('-'); ++i) arg.remove_prefix(1);
  return std::string(arg);
}

// What the words before the one being completed say.
struct ParsedLine {
  const cli::Command* command = nullptr;
  std::vector<commands::FlagCompletion> completions;  // of the command's flags, in order
  commands::CompletionLine line;
  // The flag whose value the word is (the last word before it named it).
  const cli::Flag* awaiting = nullptr;
  int arguments = 0;
};

const cli::Flag* FindFlag(const std::vector<cli::Flag>& flags, std::string_view name) {
  for (const cli::Flag& flag : flags) {
    if (flag.HasName(name)) return &flag;
  }
  return nullptr;
}

commands::ValueKind KindOf(const ParsedLine& parsed, const cli::Flag* flag) {
  if (parsed.command == nullptr || flag == nullptr) return commands::ValueKind::kNone;
  const std::vector<cli::Flag>& flags = parsed.command->flags;
  for (size_t i = 0; i < flags.size() && i < parsed.completions.size(); ++i) {
    if (&flags[i] == flag) return parsed.completions[i].values;
  }
  return commands::ValueKind::kNone;
}

ParsedLine Parse(const cli::App& app, const std::vector<std::string>& before) {
  ParsedLine parsed;
  if (before.empty()) return parsed;
  parsed.command = app.FindCommand(before.front());
  if (parsed.command == nullptr) return parsed;
  for (size_t row = 0; row < app.commands.size(); ++row) {
    if (&app.commands[row] == parsed.command && row < commands::CommandCount()) {
      parsed.completions = commands::FlagCompletionsOf(row);
    }
  }
  const std::vector<cli::Flag>& flags = parsed.command->flags;
  std::vector<cli::Flag> app_flags = app.AllFlags();
  for (size_t i = 1; i < before.size(); ++i) {
    const std::string& arg = before[i];
    if (arg.size() < 2 || !arg.starts_with('-')) {
      if (parsed.arguments++ == 0) parsed.line.first_argument = arg;
      continue;
    }
    std::string name = WithoutDashes(arg);
    size_t equals = name.find('=');
    std::string value = equals == std::string::npos ? "" : name.substr(equals + 1);
    name = name.substr(0, equals);
    const cli::Flag* flag = FindFlag(flags, name);
    if (flag == nullptr) flag = FindFlag(app_flags, name);
    if (flag == nullptr || !flag->TakesValue()) continue;
    if (equals == std::string::npos) {
      if (i + 1 == before.size()) {
        // The flag's value is the word being completed; a flag of the application is not the
        // command's, and has no values to offer.
        parsed.awaiting = FindFlag(flags, name);
        break;
      }
      value = before[++i];
    }
    parsed.line.flags[flag->LongName()] = value;
  }
  return parsed;
}

// Whether the stored configuration can be read as it is. Loading the store creates a missing
// file and sets a damaged one aside (with a message): completion leaves both as they are.
bool StoredConfigReadable(config::PluginContext& context) {
  auto read = ReadRegularFile(JoinPath(context.PluginDirectory(), "config.json"));
  if (!read || !*read || JsonNestingBeyond(**read)) return false;
  return nlohmann::json::parse(**read, nullptr, false).is_object();
}

// The admin API client of the stored configuration, for reading only: no prompt, no token
// refresh (that would rewrite the stored login), no trace, each request within the deadline.
// Null before init.
std::unique_ptr<api::APIClient> ReadOnlyApiClient(config::PluginContext& context) {
  if (!StoredConfigReadable(context)) return nullptr;
  config::PluginConfig& store = context.PluginConfig();
  auto config = config::ReadPluginConfig(NoFlags(), store, true);
  if (!config || config->Endpoints.AdminAPIEndpoint.empty()) return nullptr;
  std::string auth_type = store.GetString("auth-type").value_or("");
  rest::ClientOptions options;
  options.trace = false;
  options.transport.insecure_skip_verify = store.GetBool("skip-ssl-validation").value_or(false);
  options.transport.timeout_seconds = kServiceDeadline.count();
  if (auth_type == "device-oidc") {
    options.default_header = auth::BearerAuthZHeader(config->AccessToken);
  } else if (auth_type == "scram-sha-512") {
    options.default_header = api::DefaultHeader(context);
  } else {
    return nullptr;
  }
  config::Endpoints endpoints = config->Endpoints;
  if (endpoints.SchemaRegEndpoint.empty()) endpoints.SchemaRegEndpoint = endpoints.AdminAPIEndpoint;
  return std::make_unique<api::APIClient>(std::move(endpoints),
                                          std::make_shared<rest::Client>(std::move(options)));
}

// The names of the service `kind` asks for, or nothing when they do not come within the
// deadline (the process then ends without waiting for the request still under way).
std::optional<std::vector<std::string>> NamesInTime(config::PluginContext& context,
                                                    commands::ValueKind kind,
                                                    const std::string& prefix,
                                                    const commands::CompletionLine& line) {
  auto names = std::make_shared<std::promise<std::vector<std::string>>>();
  auto result = names->get_future();
  std::thread worker([names, &context, kind, prefix, line] {
    std::vector<std::string> found;
    try {
      if (auto api = ReadOnlyApiClient(context)) {
        found = commands::ServiceNames(*api, kind, prefix, line);
      }
    } catch (...) {
      // A damaged configuration or anything else: no candidates, and no message.
    }
    names->set_value(std::move(found));
  });
  if (result.wait_for(kServiceDeadline) != std::future_status::ready) {
    worker.detach();
    return std::nullopt;
  }
  // The answer came: the thread ends at once, and joining it lets it release what it holds (its
  // TLS library state) before the process ends, rather than race the exit.
  worker.join();
  return result.get();
}

// The values `kind` offers for `word`: a list flag's last element completes, after the ones
// already typed.
std::vector<std::string> Values(config::PluginContext& context, commands::ValueKind kind,
                                const std::string& word, const commands::CompletionLine& line,
                                bool& timed_out) {
  bool keys = kind == commands::ValueKind::kCreateConfigKeys ||
              kind == commands::ValueKind::kUpdateConfigKeys;
  std::string head, tail = word;
  // The elements typed before the last (their keys, for KEY=VALUE lists): not offered again.
  std::set<std::string, std::less<>> typed;
  if (char separator = commands::ListSeparator(kind); separator != '\0') {
    size_t last = word.rfind(separator);
    if (last != std::string::npos) {
      head = word.substr(0, last + 1);
      tail = word.substr(last + 1);
    }
    std::istringstream elements(head);
    for (std::string element; std::getline(elements, element, separator);) {
      typed.insert(keys ? element.substr(0, element.find('=')) : element);
    }
  }
  std::vector<std::string> values;
  if (keys && tail.find('=') != std::string::npos) return values;  // a value, not a key
  for (std::string_view value : commands::FixedValues(kind)) {
    if (!typed.contains(value)) values.push_back(head + std::string(value) + (keys ? "=" : ""));
  }
  if (commands::IsServiceName(kind)) {
    auto names = NamesInTime(context, kind, tail, line);
    if (!names) {
      timed_out = true;
      return values;
    }
    for (const std::string& name : *names) {
      if (!typed.contains(name)) values.push_back(head + name);
    }
  }
  return values;
}

void Print(const std::vector<std::string>& candidates, bool files) {
  for (const std::string& candidate : candidates) std::cout << candidate << '\n';
  std::cout << (files ? kFileCompletion : kNoFileCompletion) << '\n';
  std::cout.flush();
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
  int status = 0;
  std::vector<std::string> offered;
  bool timed_out = false;
  // The kind of value the word is, when it is a flag's value or an argument.
  commands::ValueKind completed = commands::ValueKind::kNone;
  // The command `help` shows (its alias is "h").
  bool help_topic = before.size() == 1 && (before[0] == "help" || before[0] == "h");
  if ((before.empty() || help_topic) && !word.starts_with('-')) {
    // A command name: the application's own completion lists them.
    std::ostringstream printed;
    NullBuffer discard;
    std::ostream errors(&discard);
    plugin.UI = std::make_unique<ui::UI>(std::cin, printed, errors);
    status = plugin.Run(context, {"--" + std::string(commands::kAutocompleteSwitch)});
    plugin.UI.reset();
    offered = Lines(printed.str());
  } else {
    cli::App app = GetPluginAppDefinition(context, plugin);
    ParsedLine parsed = Parse(app, before);
    size_t equals = word.find('=');
    if (parsed.awaiting != nullptr) {
      completed = KindOf(parsed, parsed.awaiting);
      offered = Values(context, completed, word, parsed.line, timed_out);
    } else if (word.starts_with('-') && equals != std::string::npos && parsed.command != nullptr) {
      // "--mode=ea": the value after the sign, offered with the flag as typed.
      const cli::Flag* flag =
          FindFlag(parsed.command->flags, WithoutDashes(word.substr(0, equals)));
      completed = KindOf(parsed, flag);
      for (std::string& value :
           Values(context, completed, word.substr(equals + 1), parsed.line, timed_out)) {
        offered.push_back(word.substr(0, equals + 1) + value);
      }
    } else if (word.starts_with('-')) {
      // A flag name: the application's flags, then the command's.
      std::ostringstream printed;
      std::vector<std::string> line = before;
      line.push_back(word);
      cli::PrintFlagSuggestions(app.AllFlags(), word, line, printed);
      if (parsed.command != nullptr) {
        cli::PrintFlagSuggestions(parsed.command->flags, word, line, printed);
      }
      offered = Lines(printed.str());
    } else if (parsed.command != nullptr && parsed.arguments == 0) {
      // The first argument, where the command takes its name flag's value there (unless the
      // flag was given too).
      const std::vector<cli::Flag>& flags = parsed.command->flags;
      for (size_t i = 0; i < flags.size() && i < parsed.completions.size(); ++i) {
        if (parsed.completions[i].first_argument &&
            !parsed.line.flags.contains(flags[i].LongName())) {
          completed = parsed.completions[i].values;
          offered = Values(context, completed, word, parsed.line, timed_out);
          break;
        }
      }
    }
  }
  Print(Candidates(offered, word), completed == commands::ValueKind::kFile);
  if (timed_out) {
    // A request is still under way on another thread: end now rather than wait for it.
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return status;
}

}  // namespace vn::app
