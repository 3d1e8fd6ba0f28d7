/*
 * Gives commands one object for messages, questions and tables over three streams. Questions,
 * tables and ordinary output go to the output stream; failures, notices and warnings go to the
 * error stream, after the output stream has been flushed. The asking methods format their text,
 * run a prompt on a local variable that holds the default, and return that variable or the
 * prompt's error. Quiet is checked at each call, so switching it affects later messages only.
 */
#include "ui/ui.h"

#include <unistd.h>

#include <iostream>

#include "i18n/i18n.h"

namespace vn::ui {

namespace {

// Formats even when there are no values, unlike WriteLine, so a percent sign in the text counts as
// a directive.
std::string Format(std::string_view format, const FormatArgs& values) {
  return Sprintf(format, values);
}

}  // namespace

// Only the streams' addresses are kept, so the streams must outlive this object and the prompts
// and tables it hands out.
UI::UI(std::istream& in, std::ostream& out, std::ostream& err, int stdin_fd)
    : in_(&in), out_(&out), err_(&err), stdin_fd_(stdin_fd) {}

UI UI::ForProcess() { return UI(std::cin, std::cout, std::cerr, STDIN_FILENO); }

// Required is off, so an empty line is a valid answer and returns an empty string; what fails here
// is the reading.
Result<std::string> UI::Ask(std::string_view format, const FormatArgs& values) {
  std::string answer;
  Status status =
      Prompt(Format(format, values), {.HideDefault = true, .NoLoop = true}).Resolve(&answer);
  if (!status) return Fail(status.error());
  return answer;
}

Result<std::string> UI::AskForPassword(std::string_view format, const FormatArgs& values) {
  std::string answer;
  Status status =
      Prompt(Format(format, values), {.HideInput = true, .HideDefault = true, .NoLoop = true})
          .Resolve(&answer);
  if (!status) return Fail(status.error());
  return answer;
}

ui::Prompt UI::ChoicesPrompt(std::string_view message, std::vector<std::string> choices,
                             PromptOptions options) {
  return ui::Prompt(std::string(message), std::move(choices), std::move(options), *in_, *out_,
                    stdin_fd_);
}

Result<bool> UI::Confirm(std::string_view format, const FormatArgs& values) {
  return ConfirmWithDefault(false, format, values);
}

// The bool destination brings in the prompt's yes/no rules. An empty answer leaves `answer` at its
// default, and anything other than y, yes, n or no is returned as an error because NoLoop is set.
Result<bool> UI::ConfirmWithDefault(bool default_value, std::string_view format,
                                    const FormatArgs& values) {
  bool answer = default_value;
  Status status =
      Prompt(Format(format, values), {.HideDefault = true, .NoLoop = true}).Resolve(&answer);
  if (!status) return Fail(status.error());
  return answer;
}

// Quiet drops the heading and the closing blank line, but the message itself is still written.
void UI::Failed(std::string_view format, const FormatArgs& values) {
  out_->flush();  // what was printed before the failure comes first when both streams meet
  if (!quiet_) *err_ << FailureColor(i18n::FrameworkT("FAILED")) << '\n';
  WriteLine(*err_, format, values);
  if (!quiet_) *err_ << '\n';
  err_->flush();
}

void UI::Info(std::string_view format, const FormatArgs& values) {
  if (quiet_) return;
  out_->flush();
  WriteLine(*err_, format, values);
  err_->flush();
}

void UI::Ok() {
  if (!quiet_) *out_ << SuccessColor(i18n::FrameworkT("OK")) << '\n';
}

// Buffered bytes can fail only when they are written, so the flush has to come before the test.
// The stream keeps its error state, so an earlier failure shows here too.
bool UI::OutputFailed() {
  out_->flush();
  return !out_->good();
}

void UI::Print(std::string_view format, const FormatArgs& values) {
  WriteLine(*out_, format, values);
}

// Inside the class the plain names Prompt and Table mean the methods, so the types need the ui::
// prefix.
ui::Prompt UI::Prompt(std::string_view message, PromptOptions options) {
  return ui::Prompt(std::string(message), {}, std::move(options), *in_, *out_, stdin_fd_);
}

void UI::Say(std::string_view format, const FormatArgs& values) { Print(format, values); }

// NoLoop is off, so a wrong number is asked for again. The prompt stores the entry's text, which
// is then looked up to get an index from 0: typing "2" returns 1.
Result<int> UI::SelectOne(const std::vector<std::string>& choices, std::string_view format,
                          const FormatArgs& values) {
  std::string answer;
  Status status =
      ChoicesPrompt(Format(format, values), choices, {.HideDefault = true}).Resolve(&answer);
  if (!status) return Fail(status.error());
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == answer) return static_cast<int>(i);
  }
  return -1;
}

ui::Table UI::Table(std::vector<std::string> headers) {
  return ui::Table(*out_, std::move(headers));
}

void UI::Verbose(std::string_view format, const FormatArgs& values) {
  if (!quiet_) Print(format, values);
}

void UI::Warn(std::string_view format, const FormatArgs& values) {
  if (quiet_) return;
  out_->flush();
  *err_ << WarningColor(Format(format, values)) << '\n';
  err_->flush();
}

// Without values the text is written as it stands, so percent signs in it survive. With values the
// newline joins the format and the line goes out in one piece.
void UI::WriteLine(std::ostream& stream, std::string_view format, const FormatArgs& values) {
  if (values.empty()) {
    stream << format << '\n';
  } else {
    stream << Sprintf(std::string(format) + '\n', values);
  }
}

}  // namespace vn::ui
