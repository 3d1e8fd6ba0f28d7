#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

namespace vn {

namespace {

// The temporary files open now, where a signal handler can read them: fixed storage (a handler
// may not allocate), each slot's name written before it is marked used and unmarked before it
// is reused.
constexpr int kSlots = 16;
constexpr std::size_t kPathBytes = 4096;
char pending_path[kSlots][kPathBytes];
volatile std::sig_atomic_t pending_used[kSlots];

extern "C" void RemoveAndRaise(int signal_number) {
  RemovePendingTemporaryFiles();
  // The default action then ends the process, with the status the signal gives.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// The handlers go in once, for the signals whose action is still the default: one that is
// ignored (nohup) or handled by someone else stays as it is.
void InstallSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) != 0) continue;
    if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndRaise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal_number, &action, nullptr);
  }
}

// A slot holding `path`, or -1 when all are taken or the name is too long (the file is then
// only removed on the ordinary ways).
int Register(const std::string& path) {
  if (path.size() >= kPathBytes) return -1;
  InstallSignalHandlers();
  for (int slot = 0; slot < kSlots; ++slot) {
    if (pending_used[slot] != 0) continue;
    std::memcpy(pending_path[slot], path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pending_used[slot] = 1;
    return slot;
  }
  return -1;
}

void Unregister(int& slot) {
  if (slot >= 0) pending_used[slot] = 0;
  slot = -1;
}

}  // namespace

void RemovePendingTemporaryFiles() {
  int saved = errno;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (pending_used[slot] != 0) ::unlink(pending_path[slot]);
  }
  errno = saved;
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      temp_(std::move(other.temp_)),
      errno_(other.errno_),
      slot_(std::exchange(other.slot_, -1)),
      written_(other.written_),
      flushed_(other.flushed_) {}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    temp_ = std::move(other.temp_);
    errno_ = other.errno_;
    slot_ = std::exchange(other.slot_, -1);
    written_ = other.written_;
    flushed_ = other.flushed_;
  }
  return *this;
}

AtomicFile::~AtomicFile() { Discard(); }

std::unexpected<Error> AtomicFile::Failure(std::string_view what) {
  errno_ = errno;
  // The user named the target, not the temporary file: errors speak of the target.
  std::string text = std::string(what) + " " + path_ + ": " + std::strerror(errno_);
  Discard();
  return Fail(std::move(text));
}

Status AtomicFile::Open(const std::string& path, unsigned mode) {
  Discard();
  path_ = path;
  written_ = flushed_ = 0;
  std::random_device random;
  // The leading dot keeps the file out of plain listings while it is written.
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // The drawn part has a fixed width, so the same steps make every name (the fuzz targets' runs
  // in CI repeat themselves).
  char drawn[32];
  std::snprintf(drawn, sizeof drawn, "%d-%08x", static_cast<int>(::getpid()),
                static_cast<unsigned>(random()));
  temp_ = dir + "." + base + ".tmp-" + drawn;
  // Known to the signal handlers before it exists: a signal just after the open finds it.
  slot_ = Register(temp_);
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd_ < 0) {
    Unregister(slot_);
    temp_.clear();
    return Failure("open");
  }
  return {};
}

Status AtomicFile::OpenInPlace(const std::string& path) {
  Discard();
  path_ = path;
  written_ = flushed_ = 0;
  fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) return Failure("open");
  return {};
}

Status AtomicFile::SetMode(unsigned mode) {
  if (::fchmod(fd_, mode) != 0) return Failure("chmod");
  return {};
}

Status AtomicFile::Write(std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure("write");
    }
    data.remove_prefix(static_cast<size_t>(n));
    written_ += static_cast<std::uint64_t>(n);
  }
#ifdef SYNC_FILE_RANGE_WRITE
  // A large file is handed to the disk as it grows, so the sync before the rename finds little
  // left to write (for a 200 MB download: most of the sync's time, otherwise). This only starts
  // the writing; whether it succeeded is still learnt from the sync.
  constexpr std::uint64_t kWriteBehind = std::uint64_t{8} << 20;
  if (written_ - flushed_ >= kWriteBehind) {
    ::sync_file_range(fd_, static_cast<off_t>(flushed_), static_cast<off_t>(written_ - flushed_),
                      SYNC_FILE_RANGE_WRITE);
    flushed_ = written_;
  }
#endif
  return {};
}

Status AtomicFile::Commit() {
  if (temp_.empty()) {
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return Failure("close");
    return {};
  }
  // A full disk can show only here: flush before the old file is given up.
  if (::fsync(fd_) != 0) return Failure("sync");
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return Failure("close");
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return Failure("rename");
  Unregister(slot_);
  temp_.clear();
  return {};
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  // Removed before the handlers forget it, so that no signal in between leaves it behind.
  if (!temp_.empty()) ::unlink(std::exchange(temp_, std::string()).c_str());
  Unregister(slot_);
}

}  // namespace vn
