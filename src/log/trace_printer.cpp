/*
 * Provides the destinations of trace text and holds the one in use for the whole process.
 * NewLogger turns a setting into a printer that discards, writes to a stream or appends to a file.
 * SetCurrentPrinter installs a printer, CurrentPrinter hands out shared ownership of it, and
 * CloseCurrentPrinter closes it without removing it from its slot.
 */
#include "log/trace_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <vector>

#include "core/strings.h"
#include "i18n/i18n.h"

namespace vn::trace {

namespace {

class NullPrinter : public Printer {
 public:
  void Print(std::string_view) override {}
  bool Discards() const override { return true; }
};

class TerminalPrinter : public Printer {
 public:
  explicit TerminalPrinter(std::ostream& out) : out_(out) {}
  void Print(std::string_view text) override {
    out_ << text;
    // Text that lacks a final line feed gets one, so empty text prints a blank line.
    if (text.empty() || text.back() != '\n') out_ << '\n';
    out_.flush();
  }

 private:
  std::ostream& out_;
};

// Owns the descriptor it is given. The mutex covers both writing and closing, so a message and its
// added line feed stay together among threads sharing the printer.
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(int fd) : fd_(fd) {}
  ~FilePrinter() override { (void)Close(); }

  void Print(std::string_view text) override {
    std::lock_guard lock(mu_);
    if (fd_ < 0) return;
    WriteAll(text);
    if (text.empty() || text.back() != '\n') WriteAll("\n");
  }

  Status Close() override {
    std::lock_guard lock(mu_);
    if (fd_ < 0) return {};
    int fd = fd_;
    // Marked as closed before the result is known, so close is not tried twice on one descriptor.
    // A later Print does nothing and a later Close succeeds, the one in the destructor included.
    fd_ = -1;
    if (::close(fd) != 0) return Fail(std::strerror(errno));
    return {};
  }

 private:
  // Trace output is best effort: a full disk must not stop the command being traced.
  void WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      // write may take only part of the bytes, so the loop drops what was written and goes on. An
      // interrupted call is repeated; another failure abandons the rest of the text.
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  std::mutex mu_;
  int fd_;
};

std::mutex current_mu;
std::shared_ptr<Printer>& CurrentSlot() {
  // The pointer is never deleted, so the slot remains usable by code that runs while static
  // objects are destroyed at exit.
  static auto* current = new std::shared_ptr<Printer>(NewNullPrinter());
  return *current;
}

std::atomic<bool> colors_enabled{false};

}  // namespace

std::shared_ptr<Printer> NewNullPrinter() { return std::make_shared<NullPrinter>(); }

std::shared_ptr<Printer> NewTerminalPrinter(std::ostream& out) {
  return std::make_shared<TerminalPrinter>(out);
}

Result<std::shared_ptr<Printer>> NewFileLogger(std::string_view path) {
  std::string cleaned = CleanPath(path);
  // A new file is readable and writable by its owner only. Existing content is kept, and programs
  // started through exec do not inherit the descriptor.
  int fd = ::open(cleaned.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return Fail("open " + cleaned + ": " + ToLower(std::strerror(errno)));
  return std::shared_ptr<Printer>(std::make_shared<FilePrinter>(fd));
}

std::shared_ptr<Printer> NewLogger(std::string_view setting, std::ostream& terminal) {
  std::string lowered = ToLower(setting);
  if (lowered.empty() || lowered == "false") return NewNullPrinter();
  if (lowered == "true") return NewTerminalPrinter(terminal);
  // Only the keywords ignore case; a path is used as typed.
  auto file = NewFileLogger(setting);
  // A file that cannot be opened does not fail the command: the trace goes to the terminal,
  // preceded by the reason.
  if (file) return *file;
  auto printer = NewTerminalPrinter(terminal);
  printer->Print(
      i18n::FrameworkT("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                       {{"Path", std::string(setting)}, {"Error", file.error().message}}));
  return printer;
}

std::shared_ptr<Printer> NewLogger(std::string_view setting) {
  return NewLogger(setting, std::cerr);
}

std::shared_ptr<Printer> CurrentPrinter() {
  std::lock_guard lock(current_mu);
  // The copy is made under the lock, so the caller's printer stays alive if another thread
  // replaces the current one.
  return CurrentSlot();
}

void SetCurrentPrinter(std::shared_ptr<Printer> printer) {
  std::lock_guard lock(current_mu);
  // Null is replaced by a discarding printer, so users of CurrentPrinter need no null check.
  CurrentSlot() = printer ? std::move(printer) : NewNullPrinter();
}

void CloseCurrentPrinter() { (void)CurrentPrinter()->Close(); }

void SetColorsEnabled(bool enabled) { colors_enabled = enabled; }

std::string HeaderStyle(std::string_view text) {
  if (!colors_enabled) return std::string(text);
  std::string styled = "\x1b[1m";
  styled.append(text);
  styled += "\x1b[0m";
  return styled;
}

std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // A ".." removes the part before it. With none left it is dropped under a root and kept
    // otherwise: "/../a" becomes "/a", while "a/../../b" becomes "../b".
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string cleaned = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) cleaned += '/';
    cleaned.append(parts[i]);
  }
  if (cleaned.empty()) return ".";
  return cleaned;
}

}  // namespace vn::trace
