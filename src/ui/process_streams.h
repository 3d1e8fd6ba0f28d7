#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "core/terminal_text.h"

namespace vn::ui {

/// A buffered output stream buffer over a file descriptor, for the process's standard streams:
/// it remembers the first write that failed (so a full disk is not taken for success), and on a
/// terminal it shows control characters as visible escapes (ControlEscaper).
class FdOutput : public std::streambuf {
 public:
  FdOutput(int fd, bool escape_controls);
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;
  ~FdOutput() override;

  /// Writes `bytes` exactly as they are, also on a terminal (an answer printed as received).
  void WriteRaw(std::string_view bytes);
  /// Writes out what is buffered, and what is held back waiting for the rest of a sequence.
  void Finish();
  /// The errno of the first write that failed, 0 when none did.
  int error() const { return error_; }
  int fd() const { return fd_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void Put(std::string_view bytes);
  // Buffers `bytes` unescaped, or writes out the buffer and then `bytes` when they would fill it.
  void Append(std::string_view bytes);
  void WriteOut();
  void WriteAll(std::string_view bytes);

  int fd_;
  bool escape_;
  ControlEscaper escaper_;
  std::string buffer_;
  int error_ = 0;
};

/// Puts std::cout and std::cerr on FdOutput buffers over descriptors 1 and 2, each escaping
/// control characters when it is a terminal. Once per process; later calls do nothing.
void InstallProcessStreams();

/// Flushes both standard streams and returns the errno of the first failed write to standard
/// output: 0 when there was none, and also when the reader went away (EPIPE), which is no
/// failure of the program.
int FinishProcessStreams();

/// Writes `bytes` to `stream` unescaped when it is on an FdOutput, else as usual.
void WriteRaw(std::ostream& stream, std::string_view bytes);

/// Whether `stream` writes to a terminal: on an FdOutput whose descriptor is one. An injected
/// stream (a test's) never is.
bool IsTerminal(const std::ostream& stream);

/// The width of the terminal behind `stream` in columns, 0 when unknown.
int TerminalColumns(const std::ostream& stream);

}  // namespace vn::ui
