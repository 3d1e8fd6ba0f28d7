#include "auth/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace vn::auth {

Result<FileLock> FileLock::Acquire(const std::string& path, const Wait& wait, bool* timed_out) {
  if (timed_out != nullptr) *timed_out = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Fail("open " + path + ": " + std::strerror(errno));
  // A blocking flock would wait for ever on a holder that is stopped (Ctrl-Z) or hung: the
  // lock is tried again and again until the wait is over.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  const Clock::time_point deadline = started + wait.most;
  const Clock::time_point tell_at = started + std::min(wait.quiet, wait.most);
  bool told = false;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      std::string error = "lock " + path + ": " + std::strerror(errno);
      ::close(fd);
      return Fail(std::move(error));
    }
    Clock::time_point now = Clock::now();
    if (!told && now >= tell_at) {
      told = true;
      if (wait.waiting) wait.waiting();
    }
    if (now >= deadline) {
      ::close(fd);
      if (timed_out != nullptr) *timed_out = true;
      return Fail("lock " + path + ": still held by another process after " +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait.most).count()) +
                  " s");
    }
    std::this_thread::sleep_for(
        std::min<Clock::duration>(std::chrono::milliseconds(50), deadline - now));
  }
  return FileLock(fd);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vn::auth
