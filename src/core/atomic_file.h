#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vn {

/// A file written whole or not at all: the bytes go to a temporary file beside the target, which
/// replaces the target (flushed to disk first) only on Commit. Destroyed before Commit, or after
/// any failure, it removes the temporary file and leaves the target as it was. Write may be
/// called any number of times, so a download can be streamed into it chunk by chunk. An
/// interrupt, termination or hang-up signal meanwhile removes the temporary file too, and then
/// ends the process as the signal would have.
class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  /// Creates the temporary file beside `path` with permission bits `mode`, narrowed by the
  /// process's file-creation mask as open(2) does.
  Status Open(const std::string& path, unsigned mode);
  /// Opens `path` itself, truncated, for a target that cannot be replaced by renaming (a device
  /// or a pipe); Commit then only closes it.
  Status OpenInPlace(const std::string& path);
  /// Sets the permission bits of the new file exactly (the file-creation mask does not apply).
  Status SetMode(unsigned mode);
  Status Write(std::string_view data);
  /// Flushes, closes and renames the temporary file over the target.
  Status Commit();
  /// Removes the temporary file now; the target is untouched.
  void Discard();

  bool is_open() const { return fd_ >= 0; }
  /// The errno of the last failure (EACCES tells a permission problem apart).
  int last_errno() const { return errno_; }

 private:
  std::unexpected<Error> Failure(std::string_view what);

  int fd_ = -1;
  std::string path_;
  std::string temp_;  // empty when writing in place
  int errno_ = 0;
  int slot_ = -1;  // where the signal handlers find the temporary file's name; -1: nowhere
  std::uint64_t written_ = 0;  // bytes written, and those already handed to the disk
  std::uint64_t flushed_ = 0;
};

/// Removes every temporary file an AtomicFile has open. Safe in a signal handler: for one that
/// ends the process some other way.
void RemovePendingTemporaryFiles();

}  // namespace vn
