/*
 * Ties an exclusive flock to one open descriptor: Acquire opens and locks it, and a move passes it
 * on and leaves -1 behind, so one object closes it.
 */
#include "auth/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vn::auth {

Result<FileLock> FileLock::Acquire(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Fail("open " + path + ": " + std::strerror(errno));
  while (::flock(fd, LOCK_EX) != 0) {
    // A signal can interrupt the wait; the lock is then requested again.
    if (errno == EINTR) continue;
    // The text is built before close, which may change errno.
    std::string error = "lock " + path + ": " + std::strerror(errno);
    ::close(fd);
    return Fail(std::move(error));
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
