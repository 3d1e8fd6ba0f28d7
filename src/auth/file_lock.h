#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "core/result.h"

namespace vn::auth {

/// An exclusive advisory lock (flock) on a lock file, held while the object lives. Processes
/// that take the same lock run their locked work one after the other.
class FileLock {
 public:
  /// How long Acquire waits for a lock another process holds, and what it does once the wait
  /// has lasted `quiet` (say so on standard error): a holder that is done in a moment, as another
  /// command started at the same time, is waited for without a word.
  struct Wait {
    std::chrono::milliseconds most{30000};
    std::function<void()> waiting;
    std::chrono::milliseconds quiet{1000};
  };

  /// Creates `path` (0600) when missing and waits until the lock is free, at most `wait.most`.
  /// When that ends first (the holder is stopped or hung), fails with `*timed_out` set, after
  /// `wait.waiting` even when `wait.most` is shorter than `wait.quiet`.
  static Result<FileLock> Acquire(const std::string& path, const Wait& wait,
                                  bool* timed_out = nullptr);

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
