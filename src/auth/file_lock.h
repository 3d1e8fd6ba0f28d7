#pragma once

#include <string>

#include "core/result.h"

namespace vn::auth {

/// An exclusive advisory lock (flock) on a lock file, held while the object lives. Processes
/// that take the same lock run their locked work one after the other.
class FileLock {
 public:
  /// Creates `path` (0600) when missing and waits until the lock is free.
  static Result<FileLock> Acquire(const std::string& path);

  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vn::auth
