#include "ui/colors.h"

#include <unistd.h>

#include <atomic>

namespace vn::ui {

namespace {

std::atomic<bool> colors_on{false};

std::string Colorize(std::string_view codes, std::string_view text) {
  if (!colors_on.load(std::memory_order_relaxed)) return std::string(text);
  std::string result;
  result.reserve(text.size() + codes.size() + 7);
  result.append("\x1b[").append(codes).append("m").append(text).append("\x1b[0m");
  return result;
}

}  // namespace

bool ColorsEnabled(std::string_view preference, const Environment& env, bool stdout_is_terminal) {
  std::string from_env = env.Get("NIMBRA_COLOR");
  if (from_env.empty()) from_env = env.Get("QUELM_COLOR");
  // NO_COLOR (no-color.org) turns colour off unless one of our own variables asks for it.
  if (from_env != "true" && !env.Get("NO_COLOR").empty()) from_env = "false";
  if (from_env == "false") return false;
  if (preference == "false") return from_env == "true";
  if (preference == "true" || from_env == "true") return true;
  return stdout_is_terminal;
}

void SetColorsOn(bool on) { colors_on.store(on, std::memory_order_relaxed); }

bool ColorsOn() { return colors_on.load(std::memory_order_relaxed); }

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

std::string HeaderColor(std::string_view text) { return Colorize("1", text); }
std::string FailureColor(std::string_view text) { return Colorize("31;1", text); }
std::string SuccessColor(std::string_view text) { return Colorize("32;1", text); }
std::string AdvisoryColor(std::string_view text) { return Colorize("33;1", text); }
std::string WarningColor(std::string_view text) { return Colorize("35;1", text); }
std::string EntityNameColor(std::string_view text) { return Colorize("36;1", text); }
std::string PromptColor(std::string_view text) { return Colorize("36;1", text); }
std::string TableContentHeaderColor(std::string_view text) { return Colorize("36;1", text); }

}  // namespace vn::ui
