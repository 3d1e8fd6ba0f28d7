#include "fuzz_support.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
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

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  (void)::remove(path);
  return 0;
}

// At exit the scratch directory goes, with everything the code under test left in it.
void RemoveScratchDir() {
  (void)::nftw(ScratchDir().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

const std::string& ScratchDir() {
  // Never destroyed, so that it is still there when the exit handler runs.
  static const std::string* dir = [] {
    std::string path;
    if (const char* fixed = std::getenv("VN_FUZZ_SCRATCH"); fixed && *fixed) {
      // The same path on every run, so that runs from one seed stay alike.
      path = fixed;
      if (::mkdir(path.c_str(), 0700) != 0) std::abort();
    } else {
      const char* tmp = std::getenv("TMPDIR");
      path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vn-fuzz-XXXXXX";
      if (::mkdtemp(path.data()) == nullptr) std::abort();
    }
    auto* made = new std::string(std::move(path));
    std::atexit(RemoveScratchDir);
    return made;
  }();
  return *dir;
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

}  // namespace vn::fuzz

// Before the first input of any target: the code under test writes its logs nowhere.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vn::fuzz::QuietLogs();
  return 0;
}

namespace vn::fuzz {

void Check(bool ok, std::string_view what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace vn::fuzz
