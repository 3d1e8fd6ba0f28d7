#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"

namespace vn::ui {

/// How a prompt treats its answer (all off by default).
struct PromptOptions {
  bool Required = false;     // an empty answer is an error
  bool HideInput = false;    // do not echo (passwords)
  bool HideDefault = false;  // do not show the current value
  bool NoLoop = false;       // return the first error instead of asking again
  std::function<Status(std::string_view)> ValidateFunc = nullptr;  // checks a non-empty answer
};

/// Where a prompt stores its answer; its current value is the default.
using Destination = std::variant<std::string*, bool*, int64_t*, uint64_t*, double*>;

/// A question on the UI's streams: a plain prompt, or a numbered choice when `choices` is set.
class Prompt {
 public:
  /// `stdin_fd` is the descriptor behind `in` when it is the process's own standard input (the
  /// only case where a terminal is used for hidden input), else -1.
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
         std::istream& in, std::ostream& out, int stdin_fd = -1);

  /// Asks until the answer fits the destination (or once with NoLoop) and stores it.
  Status Resolve(Destination destination);

 private:
  Status ResolveSingle(Destination destination);
  Status ResolveChoice(std::string* destination);
  Result<std::string> ReadAnswer();

  std::string message_;
  std::vector<std::string> choices_;
  PromptOptions options_;
  std::istream* in_;
  std::ostream* out_;
  int stdin_fd_;
  bool input_ended_ = false;
};

}  // namespace vn::ui
