#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "i18n/printf.h"

namespace vn::trace {

/// Where trace output goes: discarded, the terminal's error stream, or an append-only file.
/// Every message is written unchanged; a line break is added when it does not end with one.
class Printer {
 public:
  virtual ~Printer() = default;
  /// Writes `text` (plus a line break when missing).
  virtual void Print(std::string_view text) = 0;
  /// Formats with vn::Sprintf, then prints.
  void Printf(std::string_view format, const FormatArgs& args) { Print(Sprintf(format, args)); }
  /// Same as Print: a single text needs no joining.
  void Println(std::string_view text) { Print(text); }
  /// Closes a file printer; the others have nothing to close.
  virtual Status Close() { return {}; }
  /// True for the null printer, so callers can skip building output nobody sees.
  virtual bool Discards() const { return false; }
};

/// A printer that discards everything.
std::shared_ptr<Printer> NewNullPrinter();
/// A printer on the terminal's error stream (`out` stays owned by the caller and must outlive it).
std::shared_ptr<Printer> NewTerminalPrinter(std::ostream& out);
/// A printer appending to `path` (cleaned; created 0600 when missing).
Result<std::shared_ptr<Printer>> NewFileLogger(std::string_view path);
/// The printer for a trace setting: "" or "false" (any case) null, "true" terminal, else a file
/// path; a file that cannot be opened falls back to the terminal after an explanatory message.
std::shared_ptr<Printer> NewLogger(std::string_view setting, std::ostream& terminal);
/// NewLogger on standard error.
std::shared_ptr<Printer> NewLogger(std::string_view setting);

/// The process-wide trace printer (the null printer until one is set).
std::shared_ptr<Printer> CurrentPrinter();
void SetCurrentPrinter(std::shared_ptr<Printer> printer);
/// Closes the current printer (a trace file) at the end of the process; errors are ignored.
void CloseCurrentPrinter();

/// Whether trace headings are coloured (set from the terminal's colour decision; off at start).
void SetColorsEnabled(bool enabled);
/// `text` in the terminal's header style (bold) when colours are enabled.
std::string HeaderStyle(std::string_view text);

/// Lexical path cleaning: duplicate separators, "." and resolvable ".." elements removed.
std::string CleanPath(std::string_view path);

}  // namespace vn::trace
