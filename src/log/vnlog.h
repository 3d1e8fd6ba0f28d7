#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "i18n/printf.h"
#include "log/trace_printer.h"

namespace vn::vnlog {

/// Message severities; a message passes when the threshold is at most its severity.
enum Severity : int { kTrace = 0, kInfo = 1, kWarning = 2, kError = 3, kFatal = 4, kOff = 5 };

/// The threshold for a --trace text: a severity name (any case), else a decimal number, else INFO.
int ParseSeverity(std::string_view text);

/// The leveled log: header lines ("I0514 10:15:30.123456 [name] message") into a 4096-byte
/// buffer in front of standard output, or redirected to a trace printer without headers.
class Logger {
 public:
  /// Writes bytes to the final destination; false (with `error` set) on failure.
  using WriteFn = std::function<bool(std::string_view bytes, std::string* error)>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  /// A logger on standard output with the system clock.
  Logger();
  Logger(WriteFn write, Clock clock);

  void Info(const FormatArgs& values);
  void Infof(std::string_view format, const FormatArgs& values = {});
  void Warningf(std::string_view format, const FormatArgs& values = {});
  void Error(const FormatArgs& values);
  void Errorf(std::string_view format, const FormatArgs& values = {});
  /// Writes `bytes` without header (severity FATAL for the threshold).
  void WriteRaw(std::string_view bytes);

  void SetSeverity(std::string_view text);
  void SetThreshold(int threshold);
  int threshold() const;
  void SetContextName(std::string name);
  const std::string& context_name() const;
  /// Sends messages to `printer` instead of the sink (null removes the redirect).
  void SetRedirect(std::shared_ptr<trace::Printer> printer);
  bool redirected() const;
  /// Writes out the buffered sink.
  void LockAndFlushAll();

 private:
  void Emit(int severity, bool header, std::string_view message);
  void WriteLocked(std::string_view line);
  bool FlushLocked(std::string* error);
  [[noreturn]] void FailWrite(const std::string& error, std::string_view line);

  WriteFn write_;
  Clock clock_;
  mutable std::mutex mu_;
  int threshold_ = kTrace;
  std::string context_name_;
  std::shared_ptr<trace::Printer> redirect_;
  std::string buffer_;
  bool sink_created_ = false;
};

/// The process-wide logger.
Logger& Default();

/// Shorthands for the process-wide logger.
void Info(const FormatArgs& values);
void Infof(std::string_view format, const FormatArgs& values = {});
void Warningf(std::string_view format, const FormatArgs& values = {});
void Error(const FormatArgs& values);
void Errorf(std::string_view format, const FormatArgs& values = {});
void WriteRaw(std::string_view bytes);
void SetSeverity(std::string_view text);
void SetContextName(std::string name);
/// Writes out the process-wide sink and asks the system to commit standard output.
void LockAndFlushAll();

/// Joins values the way the log prints them: a space only between two neighbours that are both
/// not texts.
std::string JoinValues(const FormatArgs& values);

}  // namespace vn::vnlog
