#include "ui/process_streams.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace vn::ui {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;

FdOutput* stdout_buffer = nullptr;
FdOutput* stderr_buffer = nullptr;

}  // namespace

FdOutput::FdOutput(int fd, bool escape_controls) : fd_(fd), escape_(escape_controls) {}

FdOutput::~FdOutput() { Finish(); }

void FdOutput::Put(std::string_view bytes) {
  if (escape_) {
    escaper_.Append(bytes, buffer_);
  } else {
    Append(bytes);
    return;
  }
  if (buffer_.size() >= kBufferBytes) WriteOut();
}

void FdOutput::WriteRaw(std::string_view bytes) {
  escaper_.Finish(buffer_);
  Append(bytes);
}

void FdOutput::Append(std::string_view bytes) {
  if (buffer_.size() + bytes.size() < kBufferBytes) {
    buffer_.append(bytes);
    return;
  }
  // A large piece (an answer printed as received) goes out from where it is, not through a
  // copy in the buffer.
  WriteOut();
  WriteAll(bytes);
}

void FdOutput::Finish() {
  escaper_.Finish(buffer_);
  WriteOut();
}

void FdOutput::WriteOut() {
  WriteAll(buffer_);
  buffer_.clear();
}

void FdOutput::WriteAll(std::string_view left) {
  // After a failed write the rest cannot arrive whole anyway: it is dropped, not retried.
  while (!left.empty() && error_ == 0) {
    ssize_t n = ::write(fd_, left.data(), left.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    left.remove_prefix(static_cast<std::size_t>(n));
  }
}

FdOutput::int_type FdOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char byte = traits_type::to_char_type(c);
  Put(std::string_view(&byte, 1));
  return c;
}

std::streamsize FdOutput::xsputn(const char* s, std::streamsize n) {
  Put(std::string_view(s, static_cast<std::size_t>(n)));
  return n;
}

int FdOutput::sync() {
  WriteOut();
  return error_ == 0 ? 0 : -1;
}

void InstallProcessStreams() {
  if (stdout_buffer != nullptr) return;
  std::cout.flush();
  std::cerr.flush();
  // Never destroyed: output may still be written while other statics are torn down.
  stdout_buffer = new FdOutput(STDOUT_FILENO, ::isatty(STDOUT_FILENO) == 1);
  stderr_buffer = new FdOutput(STDERR_FILENO, ::isatty(STDERR_FILENO) == 1);
  std::cout.rdbuf(stdout_buffer);
  std::cerr.rdbuf(stderr_buffer);
}

int FinishProcessStreams() {
  if (stdout_buffer == nullptr) return 0;
  std::cout.flush();
  stdout_buffer->Finish();
  stderr_buffer->Finish();
  int error = stdout_buffer->error();
  return error == EPIPE ? 0 : error;
}

void WriteRaw(std::ostream& stream, std::string_view bytes) {
  if (auto* output = dynamic_cast<FdOutput*>(stream.rdbuf())) {
    output->WriteRaw(bytes);
  } else {
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

bool IsTerminal(const std::ostream& stream) {
  const auto* output = dynamic_cast<const FdOutput*>(stream.rdbuf());
  return output != nullptr && ::isatty(output->fd()) == 1;
}

int TerminalColumns(const std::ostream& stream) {
  const auto* output = dynamic_cast<const FdOutput*>(stream.rdbuf());
  winsize size{};
  if (output == nullptr || ::ioctl(output->fd(), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace vn::ui
