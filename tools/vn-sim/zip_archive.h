#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace vn::sim {

/// One entry of a zip archive: its name and its bytes.
using ZipEntry = std::pair<std::string, std::string>;

/// A zip archive holding `entries` in this order, stored uncompressed unless `deflate`.
Result<std::string> MakeZip(const std::vector<ZipEntry>& entries, bool deflate = true);
/// Every entry of a zip archive, in its directory order.
Result<std::vector<ZipEntry>> ReadZip(const std::string& archive);

/// A zip archive read entry by entry: its directory first, an entry's bytes only when asked for,
/// so an archive far larger than memory can be looked through.
class ZipReader {
 public:
  /// Reads the archive in the file open at `fd` (which the reader takes over and closes).
  static Result<ZipReader> FromFd(int fd);
  /// Reads the archive in `bytes`, which must outlive the reader.
  static Result<ZipReader> FromBytes(const std::string& bytes);
  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  /// The entries' names in directory order, each with its uncompressed size.
  const std::vector<std::pair<std::string, unsigned long long>>& entries() const {
    return entries_;
  }
  /// The bytes of entry `index`; an entry larger than `max_bytes` is refused unread.
  Result<std::string> Read(size_t index, unsigned long long max_bytes) const;

 private:
  explicit ZipReader(void* archive);
  bool Index();
  void* archive_ = nullptr;  // zip_t*
  std::string index_error_;
  std::vector<std::pair<std::string, unsigned long long>> entries_;
};

}  // namespace vn::sim
