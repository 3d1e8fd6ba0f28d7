#pragma once

#include <string>
#include <string_view>

#include "core/env.h"

namespace vn::ui {

/// Decides whether output is coloured: `preference` is the host's colour setting ("true",
/// "false" or empty); the environment value is the first non-empty of NIMBRA_COLOR, QUELM_COLOR,
/// taken as "false" when NO_COLOR is set and not empty and that value is not "true".
bool ColorsEnabled(std::string_view preference, const Environment& env, bool stdout_is_terminal);

/// The process-wide colour switch every style below reads (off until set).
void SetColorsOn(bool on);
/// Whether the styles currently colour their text.
bool ColorsOn();

/// Whether the process's standard output is a terminal.
bool StdoutIsTerminal();

/// Bold: table headers and help headings.
std::string HeaderColor(std::string_view text);
/// Bold red: "FAILED" and prompt error messages.
std::string FailureColor(std::string_view text);
/// Bold green: "OK".
std::string SuccessColor(std::string_view text);
/// Bold yellow: advice to the user.
std::string AdvisoryColor(std::string_view text);
/// Bold magenta: warnings.
std::string WarningColor(std::string_view text);
/// Bold cyan: names of things (topics, groups, users...).
std::string EntityNameColor(std::string_view text);
/// Bold cyan: the ">" of a prompt.
std::string PromptColor(std::string_view text);
/// Bold cyan: the first cell of every table row.
std::string TableContentHeaderColor(std::string_view text);

}  // namespace vn::ui
