/*
 * Support for the fuzz targets: it cuts raw input into texts, supplies a place for files, mutes
 * logging and turns a false condition into a crash. ScratchDir creates its directory on the first
 * call and returns the same path afterwards, which is how ClearScratchDir finds what to empty.
 */
#include "fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "core/std_log.h"
#include "log/vnlog.h"

namespace vn::fuzz {

namespace {

// Discards what is written to it.
class NullBuffer : public std::streambuf {
 protected:
  // Returning eof would mean failure and set the stream's badbit; not_eof yields another value
  // even when c is eof.
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

std::vector<std::string_view> SplitParts(std::string_view input, size_t max_parts) {
  constexpr std::string_view kSeparator = "\n%%\n";
  std::vector<std::string_view> parts;
  // Stops one short of max_parts because the push after the loop adds the rest. With max_parts 2,
  // "a\n%%\nb\n%%\nc" gives "a" and "b\n%%\nc"; empty input still gives one empty part, so
  // parts[0] exists.
  while (parts.size() + 1 < max_parts) {
    size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  parts.push_back(input);
  return parts;
}

const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vn-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return dir;
}

void WriteFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ClearScratchDir() {
  DIR* dir = ::opendir(ScratchDir().c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") ::unlink((ScratchDir() + "/" + name).c_str());
  }
  ::closedir(dir);
}

void QuietLogs() {
  // Static so that both outlive this call; the buffer comes first because the stream points to it.
  static NullBuffer buffer;
  static std::ostream null_stream(&buffer);
  SetStdLogOutput(&null_stream);
  vnlog::Default().SetThreshold(vnlog::kOff);
}

void Check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace vn::fuzz
