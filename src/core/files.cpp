#include "core/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/atomic_file.h"

namespace vn {

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  if (out != "/") out += '/';
  out += b;
  return out;
}

std::string HomeDir(const Environment& env) {
  std::string home = env.Get("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return "";
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

std::string TooLargeText(const std::string& path, std::uint64_t max_bytes) {
  std::uint64_t mib = max_bytes >> 20;
  return "read " + path + ": larger than " +
         (mib > 0 && (max_bytes & ((1u << 20) - 1)) == 0 ? std::to_string(mib) + " MiB"
                                                          : std::to_string(max_bytes) + " bytes");
}

// Opens `path` for reading whole: without waiting (a FIFO would wait for a writer), and only
// when it is a regular file of at most `max_bytes`. -1 with `missing` set when nothing is there.
Result<int> OpenRegularFile(const std::string& path, std::uint64_t max_bytes, bool& missing) {
  missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) {
      missing = true;
      return -1;
    }
    return Fail("open " + path + ": " + std::strerror(errno));
  }
  auto fail = [fd](std::string text) {
    ::close(fd);
    return Fail(std::move(text));
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail("stat " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) {
    return fail("read " + path + ": " +
                (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file"));
  }
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return fail(TooLargeText(path, max_bytes));
  // A regular file never blocks; the flag goes so that reading behaves as usual all the same.
  if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

Result<std::optional<std::string>> ReadRegularFile(const std::string& path,
                                                   std::uint64_t max_bytes) {
  bool missing = false;
  Result<int> opened = OpenRegularFile(path, max_bytes, missing);
  if (!opened) return Fail(opened.error());
  if (missing) return std::nullopt;
  int fd = *opened;
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(static_cast<size_t>(st.st_size));
  char buf[8192];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string error = "read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return Fail(std::move(error));
    }
    if (n == 0) break;
    // A file still growing as it is read is held to the same bound.
    if (text.size() + static_cast<size_t>(n) > max_bytes) {
      ::close(fd);
      return Fail(TooLargeText(path, max_bytes));
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

Status CheckRegularFile(const std::string& path, std::uint64_t max_bytes) {
  bool missing = false;
  Result<int> opened = OpenRegularFile(path, max_bytes, missing);
  if (!opened) return Fail(opened.error());
  if (missing) return Fail("open " + path + ": " + std::strerror(ENOENT));
  ::close(*opened);
  return {};
}

Result<std::string> ReadFile(const std::string& path, std::uint64_t max_bytes) {
  Result<std::optional<std::string>> text = ReadRegularFile(path, max_bytes);
  if (!text) return Fail(text.error());
  if (!*text) return Fail("open " + path + ": " + std::strerror(ENOENT));
  return std::move(**text);
}

Status MakeDirs(const std::string& path, unsigned mode) {
  if (path.empty()) return {};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return Fail("mkdir " + path + ": not a directory");
  }
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (auto parent = MakeDirs(path.substr(0, slash), mode); !parent) return parent;
  }
  if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
    return Fail("mkdir " + path + ": " + std::strerror(errno));
  return {};
}

namespace {

// The file a chain of symbolic links at `path` leads to (a relative link is read from its own
// directory), or `path` when it is no link. A dangling link gives its target, which writing
// then creates.
Result<std::string> FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return Fail("readlink " + current + ": " + std::strerror(errno));
    target.resize(static_cast<size_t>(n));
    if (!target.empty() && target.front() != '/') {
      size_t slash = current.find_last_of('/');
      if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
    }
    current = std::move(target);
  }
  return Fail("open " + path + ": " + std::strerror(ELOOP));
}

}  // namespace

Status WriteFileAtomic(const std::string& link_path, std::string_view data, unsigned mode) {
  // Replacing a symbolic link with a file would leave what it points to stale: the file at the
  // end of the links is replaced instead, and the links stay.
  auto path = FollowLinks(link_path);
  if (!path) return Fail(path.error());
  AtomicFile file;
  if (Status status = file.Open(*path, mode); !status) return status;
  // The umask may have narrowed the mode; credentials files must have exactly this mode.
  if (Status status = file.SetMode(mode); !status) return status;
  if (Status status = file.Write(data); !status) return status;
  return file.Commit();
}

}  // namespace vn
