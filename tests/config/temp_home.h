/*
 * Helpers shared by the configuration tests for temporary directories, small text files,
 * permission bits and the standard log. TempDir and CapturedStdLog undo their work in their
 * destructors, so a test that leaves early through an ASSERT still cleans up.
 */
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/files.h"
#include "core/std_log.h"

namespace vn::config::testing {

/// A directory of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // The process id separates test programs running side by side, and the counter separates
    // directories within one process.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("vn-config-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process that died earlier with the same id may have left its directory behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // A copy would remove the directory while the other object still relies on it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& relative = "") const {
    return relative.empty() ? path_.string() : (path_ / relative).string();
  }

 private:
  std::filesystem::path path_;
};

// A failed read becomes the text "<missing>", so it shows up in a comparison.
inline std::string ReadText(const std::string& path) {
  return ReadFile(path).value_or("<missing>");
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline unsigned Mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  // Drops the file type but keeps the set-id and sticky bits; 0 also stands for a failed stat.
  return st.st_mode & 07777;
}

/// Captures the standard log; Lines() drops the date and time before each line.
class CapturedStdLog {
 public:
  // out_ is declared first, so it already exists when its address is handed over. Nested captures
  // must end in reverse order to restore the right stream.
  CapturedStdLog() : previous_(SetStdLogOutput(&out_)) {}
  ~CapturedStdLog() { SetStdLogOutput(previous_); }

  std::string Lines() const {
    std::istringstream in(out_.str());
    std::string line, result;
    // A line too short for the prefix is marked instead, since substr(20) would throw on it.
    while (std::getline(in, line)) {
      // "YYYY/MM/DD HH:MM:SS " is 20 characters.
      result += line.size() >= 20 ? line.substr(20) : "<short:" + line + ">";
      result += '\n';
    }
    return result;
  }
  std::string Raw() const { return out_.str(); }

 private:
  std::ostringstream out_;
  std::ostream* previous_;
};

}  // namespace vn::config::testing
