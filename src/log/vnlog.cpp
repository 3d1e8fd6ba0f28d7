#include "log/vnlog.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/strings.h"
#include "core/terminal_text.h"
#include "core/time.h"

namespace vn::vnlog {

namespace {

constexpr size_t kSinkSize = 4096;
// ParseSeverity returns the index of the matching name, so the order must follow the Severity
// enum.
constexpr std::array<std::string_view, 6> kSeverityNames = {"TRACE", "INFO",  "WARNING",
                                                            "ERROR", "FATAL", "OFF"};
constexpr std::string_view kSeverityLetters = "TIWEFO";

bool WriteStdout(std::string_view raw, std::string* error) {
  // Log lines quote what servers sent; on a terminal their control characters must not act.
  static const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  // Declared outside the branch because `bytes` may point into it until the write is done.
  std::string escaped;
  if (terminal) escaped = EscapeControls(raw);
  std::string_view bytes = terminal ? std::string_view(escaped) : raw;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    *error = std::strerror(errno);
    // The error flag of a stdio stream stays set until cleared, and FailWrite uses stdout again.
    std::clearerr(stdout);
    return false;
  }
  return true;
}

std::string Header(int severity, std::chrono::system_clock::time_point now,
                   std::string_view context_name) {
  char letter = severity >= 0 && severity <= kFatal ? kSeverityLetters[severity] : 'I';
  std::string header(1, letter);
  header += FormatLogHeaderStamp(now);
  header += " [";
  header.append(context_name);
  header += "] ";
  return header;
}

}  // namespace

// "warning" gives 2. Numbers are not limited to the named severities: 7 silences everything,
// WriteRaw included.
int ParseSeverity(std::string_view text) {
  std::string upper = ToUpper(text);
  for (size_t i = 0; i < kSeverityNames.size(); ++i) {
    if (upper == kSeverityNames[i]) return static_cast<int>(i);
  }
  // The range is checked before the cast, so 3000000000 falls through to kInfo instead of
  // wrapping.
  if (auto number = ParseInt(text); number && *number >= INT_MIN && *number <= INT_MAX) {
    return static_cast<int>(*number);
  }
  return kInfo;
}

// The values 1, 2, "a", 3 become "1 2a3": a text on either side suppresses the space.
std::string JoinValues(const FormatArgs& values) {
  std::string joined;
  for (size_t i = 0; i < values.size(); ++i) {
    bool is_text = values[i].kind() == FormatArg::Kind::kText;
    if (i > 0 && !is_text && values[i - 1].kind() != FormatArg::Kind::kText) joined += ' ';
    if (is_text) {
      joined += values[i].text();
    } else {
      joined += Sprintf("%v", {values[i]});
    }
  }
  return joined;
}

Logger::Logger() : Logger(WriteStdout, [] { return std::chrono::system_clock::now(); }) {}

// `write` is called with mu_ held, so it must not log to the same logger.
Logger::Logger(WriteFn write, Clock clock) : write_(std::move(write)), clock_(std::move(clock)) {}

void Logger::Info(const FormatArgs& values) {
  if (kInfo >= threshold()) Emit(kInfo, true, JoinValues(values));
}

void Logger::Infof(std::string_view format, const FormatArgs& values) {
  if (kInfo >= threshold()) Emit(kInfo, true, Sprintf(format, values));
}

void Logger::Warningf(std::string_view format, const FormatArgs& values) {
  if (kWarning >= threshold()) Emit(kWarning, true, Sprintf(format, values));
}

void Logger::Error(const FormatArgs& values) {
  if (kError >= threshold()) Emit(kError, true, JoinValues(values));
}

void Logger::Errorf(std::string_view format, const FormatArgs& values) {
  if (kError >= threshold()) Emit(kError, true, Sprintf(format, values));
}

// Passes at any threshold up to kFatal. The kInfo handed to Emit has no effect, since it is used
// just for the header.
void Logger::WriteRaw(std::string_view bytes) {
  if (kFatal >= threshold()) Emit(kInfo, false, bytes);
}

void Logger::SetSeverity(std::string_view text) { SetThreshold(ParseSeverity(text)); }

void Logger::SetThreshold(int threshold) {
  std::lock_guard lock(mu_);
  threshold_ = threshold;
}

// Takes mu_, which is not recursive, so code already holding the lock must read threshold_
// directly.
int Logger::threshold() const {
  std::lock_guard lock(mu_);
  return threshold_;
}

void Logger::SetContextName(std::string name) {
  std::lock_guard lock(mu_);
  context_name_ = std::move(name);
}

const std::string& Logger::context_name() const { return context_name_; }

void Logger::SetRedirect(std::shared_ptr<trace::Printer> printer) {
  std::lock_guard lock(mu_);
  redirect_ = std::move(printer);
}

bool Logger::redirected() const {
  std::lock_guard lock(mu_);
  return redirect_ != nullptr;
}

// A failed write is ignored here and does not end the process, unlike one met in WriteLocked.
void Logger::LockAndFlushAll() {
  std::lock_guard lock(mu_);
  std::string error;
  (void)FlushLocked(&error);
}

void Logger::Emit(int severity, bool header, std::string_view message) {
  std::shared_ptr<trace::Printer> redirect;
  std::string context_name;
  {
    std::lock_guard lock(mu_);
    // The copied pointer keeps the printer alive if SetRedirect replaces it while this message is
    // being printed outside the lock.
    redirect = redirect_;
    if (!redirect && header) context_name = context_name_;
  }
  if (redirect) {
    redirect->Print(message);
    return;
  }
  std::string line;
  if (header) line = Header(severity, clock_(), context_name);
  line.append(message);
  // An empty raw message becomes a lone line break.
  if (line.empty() || line.back() != '\n') line += '\n';
  std::lock_guard lock(mu_);
  WriteLocked(line);
}

// Buffered like a 4096-byte writer: a line that does not fit fills the buffer, which is written
// out; a line larger than an empty buffer goes straight through.
void Logger::WriteLocked(std::string_view line) {
  if (!sink_created_) {
    buffer_.reserve(kSinkSize);
    sink_created_ = true;
  }
  std::string_view rest = line;
  std::string error;
  // With 4000 bytes buffered, a 200-byte line puts 96 in the buffer, flushes 4096 and leaves 104
  // for the next round. A line that fits exactly stays buffered until the next one arrives.
  while (rest.size() > kSinkSize - buffer_.size()) {
    if (buffer_.empty()) {
      if (!write_(rest, &error)) FailWrite(error, line);
      return;
    }
    size_t room = kSinkSize - buffer_.size();
    buffer_.append(rest.substr(0, room));
    rest.remove_prefix(room);
    if (!FlushLocked(&error)) FailWrite(error, line);
  }
  buffer_.append(rest);
}

bool Logger::FlushLocked(std::string* error) {
  if (buffer_.empty()) return true;
  bool ok = write_(buffer_, error);
  // Cleared after a failure too: the bytes are dropped, not retried.
  buffer_.clear();
  return ok;
}

void Logger::FailWrite(const std::string& error, std::string_view line) {
  std::fprintf(stdout, "Error : %s\n", error.c_str());
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fprintf(stderr, "log: exiting because of error: %s\n", error.c_str());
  std::string ignored;
  (void)FlushLocked(&ignored);
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit runs no exit handlers or static destructors and need not flush stdio, hence the explicit
  // flushes above.
  std::_Exit(2);
}

// Never destroyed, so static destructors can still log; for the same reason nothing flushes its
// buffer automatically at exit.
Logger& Default() {
  static Logger* logger = new Logger();
  return *logger;
}

void Info(const FormatArgs& values) { Default().Info(values); }
void Infof(std::string_view format, const FormatArgs& values) { Default().Infof(format, values); }
void Warningf(std::string_view format, const FormatArgs& values) {
  Default().Warningf(format, values);
}
void Error(const FormatArgs& values) { Default().Error(values); }
void Errorf(std::string_view format, const FormatArgs& values) { Default().Errorf(format, values); }
void WriteRaw(std::string_view bytes) { Default().WriteRaw(bytes); }
void SetSeverity(std::string_view text) { Default().SetSeverity(text); }
void SetContextName(std::string name) { Default().SetContextName(std::move(name)); }

// The order matters: the logger's buffer goes to stdout, stdio's buffer to the system, and then
// the system is asked to commit it.
void LockAndFlushAll() {
  Default().LockAndFlushAll();
  std::fflush(stdout);
  (void)::fsync(STDOUT_FILENO);  // fails harmlessly on terminals and pipes
}

}  // namespace vn::vnlog
