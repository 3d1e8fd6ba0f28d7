/*
 * Gives an action its view of one parsed run. Command flags and arguments are held by the context,
 * while application flags are reached through a pointer, so a global change lands in the set the
 * caller passed. Help methods write text to the output stream, and a failed lookup comes back as a
 * result for the run to report.
 */
#include "cli/context.h"

#include <ostream>
#include <utility>

#include "cli/app.h"

namespace vn::cli {

// The application, the command and both streams are kept by reference or pointer and must outlive
// the context.
Context::Context(const App& app, const Command* command, FlagSet* app_flags, FlagSet flags,
                 std::vector<std::string> positional, std::vector<std::string> app_args,
                 std::vector<std::string> raw_args, std::ostream& out, std::ostream& err,
                 bool completing)
    : app_(app),
      command_(command),
      app_flags_(app_flags),
      flags_(std::move(flags)),
      positional_(std::move(positional)),
      app_args_(std::move(app_args)),
      raw_args_(std::move(raw_args)),
      out_(out),
      err_(err),
      completing_(completing) {}

std::string Context::command_name() const { return command_ ? command_->name : std::string(); }

std::string Context::Arg(size_t index) const {
  return index < positional_.size() ? positional_[index] : std::string();
}

bool Context::GlobalIsSet(std::string_view name) const { return app_flags_->IsSet(name); }

// The global accessors dereference `app_flags_` unchecked, so it must not be null.
bool Context::GlobalBool(std::string_view name) const { return app_flags_->Switch(name); }

std::string Context::GlobalString(std::string_view name) const { return app_flags_->Text(name); }

std::expected<void, std::string> Context::GlobalSet(std::string_view name, std::string_view value) {
  return app_flags_->Set(name, value);
}

RunResult Context::ShowCommandHelp() const {
  if (command_ == nullptr) return ShowAppHelp();
  out_ << app_.CommandHelpText(*command_);
  return {};
}

RunResult Context::ShowCommandHelp(std::string_view name) const {
  const Command* command = app_.FindCommand(name);
  // Nothing is printed here: the status and message travel in the result, and the action has to
  // return it for them to take effect.
  if (command == nullptr) return ExitWith(3, "No help topic for '" + std::string(name) + "'");
  out_ << app_.CommandHelpText(*command);
  return {};
}

RunResult Context::ShowAppHelp() const {
  out_ << app_.AppHelpText();
  return {};
}

}  // namespace vn::cli
