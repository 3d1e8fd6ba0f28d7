#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vn::kube::testing {

/// A temporary folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vn-kube-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Path(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

/// Writes `text` to `path`, creating its folder; `mode` 0755 makes a script executable.
inline void WriteText(const std::string& path, const std::string& text, unsigned mode = 0644) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  ::chmod(path.c_str(), mode);
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Members of a kubeconfig cluster or user section, written in this order.
using Members = std::vector<std::pair<std::string, std::string>>;

/// A kubeconfig with one cluster "test-cluster", one user "test-user" and the current context
/// "test" joining them. Values are written as quoted strings, except true and false; a member
/// named "exec" is written as the given YAML flow map.
inline std::string KubeconfigText(const std::string& server, const Members& cluster,
                                  const Members& user) {
  auto write = [](const Members& members) {
    std::string out;
    for (const auto& [key, value] : members) {
      bool raw = value == "true" || value == "false" || key == "exec";
      out += "    " + key + ": " + (raw ? value : nlohmann::json(value).dump()) + "\n";
    }
    return out;
  };
  return "apiVersion: v1\nkind: Config\nclusters:\n- name: test-cluster\n  cluster:\n"
         "    server: " +
         nlohmann::json(server).dump() + "\n" + write(cluster) +
         "users:\n- name: test-user\n  user:\n" + (user.empty() ? "    {}\n" : write(user)) +
         "contexts:\n- name: test\n  context:\n    cluster: test-cluster\n"
         "    user: test-user\ncurrent-context: test\n";
}

}  // namespace vn::kube::testing
