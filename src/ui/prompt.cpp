/*
 * Asks a question on the given streams, reads one line and stores it, converted, through a typed
 * pointer. Resolve rejects a null destination and hands over to ResolveSingle or, when there are
 * choices, to ResolveChoice. Both build the question once, then call ReadAnswer until an answer
 * fits, a read fails or NoLoop returns the first error. A refused answer leaves the destination
 * untouched, and so does an empty one that is accepted, which is how the current value acts as the
 * default. HiddenInput shares globals with its signal handler, so only one hidden read may run at
 * a time.
 */
#include "ui/prompt.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <type_traits>

#include "core/atomic_file.h"
#include "core/strings.h"
#include "i18n/i18n.h"
#include "i18n/printf.h"
#include "ui/colors.h"

namespace vn::ui {

namespace {

// The longest answer line read; a longer one is not an answer.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

// What went wrong with an answer; decides the line shown before asking again.
enum class AnswerError { kNone, kEmpty, kNumber, kFloat, kYesNo, kOther };

// The outcome of one try. `text` is the untranslated message returned under NoLoop, while `kind`
// selects the line printed before asking again.
struct Verdict {
  AnswerError kind = AnswerError::kNone;
  std::string text;
};

Verdict Wrong(AnswerError kind, std::string text) { return {kind, std::move(text)}; }

// index() picks the name, so the table follows the order of the alternatives in Destination: an
// int64_t* has index 2 and gives "*int64". A new alternative needs its name at the same place.
std::string TypeName(const Destination& destination) {
  static constexpr const char* kNames[] = {"*string", "*bool", "*int64", "*uint64", "*float64"};
  return kNames[destination.index()];
}

// Looks at the pointer inside the variant. Resolve calls this first because the later steps read
// the current value through the pointer without checking it.
bool IsNull(const Destination& destination) {
  return std::visit([](auto* pointer) { return pointer == nullptr; }, destination);
}

// Whole-text decimal numbers; a sign is allowed for signed numbers only.
template <typename Number>
std::optional<Number> ParseDecimal(std::string_view text) {
  // from_chars accepts a leading minus for signed types but no plus, so one plus is dropped: "+5"
  // is read as "5". "+-5" keeps its plus and fails instead of passing as -5; a lone "+" fails too.
  if constexpr (std::is_signed_v<Number>) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  }
  Number value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A partial match and an overflow are both refused: "12a" leaves `end` at the 'a', and a value
  // too large for Number sets `ec`.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Applies the sign rule of ParseDecimal before ParseDouble sees the text.
std::optional<double> ParseFloat(std::string_view text) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  return ParseDouble(text);
}

// Picks the overload for the pointer's type and writes only once the answer has proved valid, so a
// failed try keeps the old value. An alternative of Destination without an overload here does not
// compile.
Verdict Convert(std::string_view answer, Destination destination) {
  struct Visitor {
    std::string_view answer;
    Verdict operator()(std::string* text) const {
      *text = std::string(answer);
      return {};
    }
    Verdict operator()(bool* flag) const {
      std::string lower = ToLower(answer);
      if (lower == "y" || lower == "yes") {
        *flag = true;
      } else if (lower == "n" || lower == "no") {
        *flag = false;
      } else {
        return Wrong(AnswerError::kYesNo, "input must be 'y', 'n', 'yes' or 'no'");
      }
      return {};
    }
    Verdict operator()(int64_t* number) const {
      auto value = ParseDecimal<int64_t>(answer);
      if (!value) return Wrong(AnswerError::kNumber, "input is not a number");
      *number = *value;
      return {};
    }
    Verdict operator()(uint64_t* number) const {
      auto value = ParseDecimal<uint64_t>(answer);
      if (!value) return Wrong(AnswerError::kNumber, "input is not a number");
      *number = *value;
      return {};
    }
    Verdict operator()(double* number) const {
      auto value = ParseFloat(answer);
      if (!value) return Wrong(AnswerError::kFloat, "input is not a floating point number");
      *number = *value;
      return {};
    }
  };
  return std::visit(Visitor{answer}, destination);
}

// The default branch serves kOther, whose text comes from ValidateFunc and is shown as it is.
std::string RetryText(const Verdict& verdict) {
  switch (verdict.kind) {
    case AnswerError::kEmpty:
      return i18n::FrameworkT("Please enter value.");
    case AnswerError::kNumber:
      return i18n::FrameworkT("Please enter a valid number.");
    case AnswerError::kFloat:
      return i18n::FrameworkT("Please enter a valid floating number.");
    case AnswerError::kYesNo:
      return i18n::FrameworkT("Please enter 'y', 'n', 'yes' or 'no'.");
    default:
      return verdict.text;
  }
}

// The terminal state to put back when the user interrupts a hidden read; a signal handler can
// only reach it through globals.
int hidden_fd = -1;
termios saved_mode;

// Runs as a signal handler, so whatever is called here has to be async-signal-safe; write fits
// that rule, an output stream would not.
void RestoreTerminalAndExit(int) {
  if (::tcsetattr(hidden_fd, TCSANOW, &saved_mode) != 0) {
    static constexpr char kMessage[] = "Could not restore the terminal mode\n";
    ssize_t ignored = ::write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    (void)ignored;
  }
  // _exit runs no destructors or exit handlers, so this has to come before it.
  RemovePendingTemporaryFiles();
  ::_exit(2);
}

// Echo is off while it lives; an interrupt or kill signal meanwhile restores the terminal and
// ends the process with status 2.
class HiddenInput {
 public:
  // The handler reads saved_mode and hidden_fd, so both are set before it is installed, and it is
  // installed before echo goes off. When tcgetattr fails, as it does for a descriptor that is not
  // a terminal, nothing is changed and active_ stays false.
  explicit HiddenInput(int fd) {
    if (::tcgetattr(fd, &saved_mode) != 0) return;
    hidden_fd = fd;
    struct sigaction action {};
    action.sa_handler = RestoreTerminalAndExit;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &old_int_);
    ::sigaction(SIGTERM, &action, &old_term_);
    // Only ECHO is cleared; line editing and the interrupt key stay as they were.
    termios quiet = saved_mode;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(fd, TCSANOW, &quiet);
    active_ = true;
  }
  // The mode comes back while the handler is still installed, and hidden_fd is dropped only after
  // the old handlers are in place, so the handler never runs with a descriptor of -1.
  ~HiddenInput() {
    if (!active_) return;
    ::tcsetattr(hidden_fd, TCSANOW, &saved_mode);
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGTERM, &old_term_, nullptr);
    hidden_fd = -1;
  }
  // A copy would put the terminal and the handlers back a second time.
  HiddenInput(const HiddenInput&) = delete;
  HiddenInput& operator=(const HiddenInput&) = delete;

 private:
  bool active_ = false;
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

}  // namespace

// Keeps the addresses of both streams, which must therefore outlive the prompt.
Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
               std::istream& in, std::ostream& out, int stdin_fd)
    : message_(std::move(message)),
      choices_(std::move(choices)),
      options_(std::move(options)),
      in_(&in),
      out_(&out),
      stdin_fd_(stdin_fd) {}

// input_ended_ is reset so that the same prompt can be resolved again. Choices need a string
// destination, because the text of the chosen entry is what gets stored.
Status Prompt::Resolve(Destination destination) {
  input_ended_ = false;
  if (IsNull(destination)) return Fail(message_ + " (invalid destination: nil)");
  if (choices_.empty()) return ResolveSingle(destination);
  if (auto* text = std::get_if<std::string*>(&destination)) return ResolveChoice(*text);
  return Fail(message_ + " (unsupported destination type: " + TypeName(destination) + ")");
}

Status Prompt::ResolveSingle(Destination destination) {
  std::string shown = message_;
  if (!options_.HideDefault) {
    if (bool** flag = std::get_if<bool*>(&destination)) {
      // The capital letter marks what an empty answer keeps: a current value of false shows
      // "[y/N]". With Required an empty answer is refused, so neither letter is marked.
      shown += options_.Required ? " [y/n]" : (**flag ? " [Y/n]" : " [y/N]");
    } else if (!options_.Required) {
      FormatArg current = std::visit([](auto* value) { return FormatArg(*value); }, destination);
      // The message goes in as a value, so a percent sign in it is not taken for a format
      // directive.
      shown = Sprintf("%s (%v)", {message_, current});
    }
  }

  while (true) {
    *out_ << shown << PromptColor(">") << ' ' << std::flush;
    auto answer = ReadAnswer();
    if (!answer) {
      return Fail(i18n::FrameworkT("Could not read from input: ") + answer.error().message);
    }

    Verdict verdict;
    if (!answer->empty()) {
      // Validation sees the trimmed text before Convert runs, so an answer it refuses never
      // reaches the destination.
      if (options_.ValidateFunc) {
        if (Status valid = options_.ValidateFunc(*answer); !valid) {
          verdict = Wrong(AnswerError::kOther, valid.error().message);
        }
      }
      if (verdict.kind == AnswerError::kNone) verdict = Convert(*answer, destination);
    } else if (options_.Required) {
      verdict = Wrong(AnswerError::kEmpty, "input is empty");
    }

    if (verdict.kind == AnswerError::kNone) return {};
    if (options_.NoLoop) return Fail(verdict.text);
    *out_ << FailureColor(RetryText(verdict)) << '\n';
  }
}

Status Prompt::ResolveChoice(std::string* destination) {
  std::string shown = message_;
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    shown += '\n' + std::to_string(i + 1) + ". " + choices_[i];
  }
  shown += i18n::FrameworkT("\nEnter a number");
  if (!options_.HideDefault && !options_.Required) {
    std::string position;
    // The default is shown as a position, not as text: with choices "a", "b", "c" and a current
    // value of "b" the question ends in "(2)".
    for (std::size_t i = 0; i < choices_.size(); ++i) {
      if (choices_[i] == *destination) {
        position = std::to_string(i + 1);
        break;
      }
    }
    shown += " (" + position + ")";
  }

  while (true) {
    *out_ << shown << PromptColor(">") << ' ' << std::flush;
    auto answer = ReadAnswer();
    if (!answer) {
      return Fail(i18n::FrameworkT("Could not read from input: ") + answer.error().message);
    }

    std::string error;
    if (!answer->empty()) {
      // The lower bound is tested first, so the cast to unsigned never sees a negative number.
      // With three choices "3" stores choices_[2], while "0" and "4" are out of range.
      auto number = ParseDecimal<int64_t>(*answer);
      if (!number) {
        error = "input is not a number";
      } else if (*number < 1 || static_cast<uint64_t>(*number) > choices_.size()) {
        error = "input is out of range";
      } else {
        *destination = choices_[static_cast<std::size_t>(*number - 1)];
      }
    } else if (options_.Required) {
      error = "input is empty";
    }

    if (error.empty()) return {};
    if (options_.NoLoop) return Fail(error);
    *out_ << FailureColor(i18n::FrameworkT("Please enter a number between 1 to {{.Count}}.",
                                           {{"Count", std::to_string(choices_.size())}}))
          << '\n';
  }
}

// Returns one line, trimmed. A last line that ends with the input instead of a newline is still
// returned, but it sets input_ended_, so the next call within the same Resolve fails with "EOF".
Result<std::string> Prompt::ReadAnswer() {
  // Once the input has ended, asking again could only repeat the same empty answer forever.
  if (input_ended_) return Fail("EOF");
  // An end of input seen by an earlier prompt is forgotten: a terminal gives more after Ctrl-D.
  if (!in_->bad()) in_->clear();

  bool terminal = stdin_fd_ >= 0 && ::isatty(stdin_fd_) == 1;
  std::optional<HiddenInput> hidden;
  // Echo goes off before the first byte is read. On the early returns below, the optional's
  // destructor brings it back.
  if (options_.HideInput && terminal) hidden.emplace(stdin_fd_);

  std::string line;
  // Cleared so that a code left by an earlier call is not reported as the cause of a read error.
  errno = 0;
  char c;
  bool too_long = false;
  while (in_->get(c) && c != '\n') {
    // The test comes before the push, so a line of exactly 65536 bytes still passes and one more
    // byte makes it too long.
    if (line.size() == kMaxAnswerBytes) {
      too_long = true;
      break;
    }
    line.push_back(c);
  }
  if (in_->bad()) {
    in_->clear();
    return Fail(errno != 0 ? std::string(std::strerror(errno)) : std::string("read error"));
  }
  if (too_long) {
    // No one types this much: the input is a file or a device, and what follows could be
    // endless (/dev/zero), so reading stops here for good.
    input_ended_ = true;
    return Fail("the answer is longer than " + std::to_string(kMaxAnswerBytes) + " bytes");
  }
  input_ended_ = in_->eof();
  hidden.reset();

  std::string answer(TrimSpace(line));
  // The Enter typed during a hidden read was not echoed, so the line break is written here.
  // Without a terminal nothing echoes the answer, so it is printed, except when it is meant to be
  // hidden.
  if (options_.HideInput) {
    *out_ << '\n';
  } else if (!terminal) {
    *out_ << answer << '\n';
  }
  return answer;
}

}  // namespace vn::ui
