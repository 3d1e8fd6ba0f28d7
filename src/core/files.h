#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/env.h"
#include "core/result.h"

namespace vn {

/// Joins path elements with "/", dropping duplicate separators at the joints.
std::string JoinPath(std::string_view a, std::string_view b);
/// The user's home directory: $HOME, else the password database entry of the current user.
std::string HomeDir(const Environment& env = ProcessEnvironment());

bool FileExists(const std::string& path);

/// The most bytes a file read whole may hold: far above any configuration, certificate or
/// schema, far below what would exhaust memory.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{64} << 20;

/// The content of the regular file at `path` (also through symbolic links), or nothing when no
/// file is there. Anything else fails without being read: a FIFO (it would wait for a writer) or
/// a device (/dev/zero never ends) with "not a regular file", a directory with "Is a directory",
/// a file of more than `max_bytes` with "larger than N MiB". Every file the program reads whole
/// goes through here.
Result<std::optional<std::string>> ReadRegularFile(const std::string& path,
                                                   std::uint64_t max_bytes = kMaxReadBytes);
/// Whether a file another library will read whole (by its path) passes the checks of
/// ReadRegularFile: there, a regular file, at most `max_bytes`.
Status CheckRegularFile(const std::string& path, std::uint64_t max_bytes = kMaxReadBytes);
/// As ReadRegularFile, with a missing file a failure ("open <path>: No such file or directory").
Result<std::string> ReadFile(const std::string& path, std::uint64_t max_bytes = kMaxReadBytes);
/// Creates the directory and its parents with `mode` (existing ones are left as they are).
Status MakeDirs(const std::string& path, unsigned mode);
/// Writes `data` to a temporary file beside `path` (created with `mode`), flushes it to disk and
/// renames it over `path`, so a reader sees the old file or the new one, never a part. When
/// `path` is a symbolic link, the file it leads to is replaced and the link stays.
Status WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode);

}  // namespace vn
