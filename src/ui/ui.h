#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "i18n/printf.h"
#include "ui/colors.h"
#include "ui/prompt.h"
#include "ui/table.h"

namespace vn::ui {

/// The terminal UI every command writes and asks through. Output formats `format` as printf
/// only where noted "with values" (values non-empty); Warn and the prompts always format.
class UI {
 public:
  /// `stdin_fd` is the descriptor behind `in` when it is the process's own standard input
  /// (0), so hidden input can switch off the terminal's echo; -1 for injected streams.
  UI(std::istream& in, std::ostream& out, std::ostream& err, int stdin_fd = -1);

  /// A UI on the process's standard streams.
  static UI ForProcess();

  /// Asks for a line of text (no default shown, asked once).
  Result<std::string> Ask(std::string_view format, const FormatArgs& values = {});
  /// As Ask, without echoing the answer.
  Result<std::string> AskForPassword(std::string_view format, const FormatArgs& values = {});
  /// A numbered choice prompt on this UI's streams.
  ui::Prompt ChoicesPrompt(std::string_view message, std::vector<std::string> choices,
                           PromptOptions options = {});
  /// A yes/no question; an empty answer is false.
  Result<bool> Confirm(std::string_view format, const FormatArgs& values = {});
  /// A yes/no question; an empty answer is `default_value`.
  Result<bool> ConfirmWithDefault(bool default_value, std::string_view format,
                                  const FormatArgs& values = {});
  /// "FAILED", the message and an empty line on the error stream; does not end the process.
  void Failed(std::string_view format, const FormatArgs& values = {});
  /// A line on the error stream, unless quiet.
  void Info(std::string_view format, const FormatArgs& values = {});
  /// "OK" in the success colour, unless quiet.
  void Ok();
  /// A line on the output stream.
  void Print(std::string_view format, const FormatArgs& values = {});
  /// A plain prompt on this UI's streams.
  ui::Prompt Prompt(std::string_view message, PromptOptions options = {});
  /// Whether quiet is on.
  bool Quiet() const { return quiet_; }
  /// Same as Print.
  void Say(std::string_view format, const FormatArgs& values = {});
  /// Index of the chosen entry of `choices`; -1 for an empty answer.
  Result<int> SelectOne(const std::vector<std::string>& choices, std::string_view format,
                        const FormatArgs& values = {});
  /// Switches quiet on or off.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  /// A new table writing to the output stream.
  ui::Table Table(std::vector<std::string> headers);
  /// Print, unless quiet.
  void Verbose(std::string_view format, const FormatArgs& values = {});
  /// A line in the warning colour on the error stream, unless quiet.
  void Warn(std::string_view format, const FormatArgs& values = {});
  /// The output stream.
  std::ostream& Writer() { return *out_; }
  /// The error stream.
  std::ostream& ErrorWriter() { return *err_; }
  /// Writes out what the output stream holds and tells whether a write to it has failed (the
  /// reader went away, the disk is full): a listing or a stream stops there, since nothing
  /// more it prints can arrive.
  bool OutputFailed();

 private:
  void WriteLine(std::ostream& stream, std::string_view format, const FormatArgs& values);

  std::istream* in_;
  std::ostream* out_;
  std::ostream* err_;
  int stdin_fd_;
  bool quiet_ = false;
};

}  // namespace vn::ui
