#pragma once

#include <map>
#include <string>
#include <vector>

namespace vn::testing {

/// What one run of the plug-in produced.
struct RunResult {
  int exit_status = -1;
  std::string out;
  std::string err;
};

/// A throw-away home for end-to-end runs: a temporary directory used as HOME and ORBCTL_HOME,
/// with the built binary reachable through a symlink named `kubectl-vn` (the name decides the
/// host mode) in its bin/ folder.
class PluginHome {
 public:
  PluginHome();
  ~PluginHome();
  PluginHome(const PluginHome&) = delete;
  PluginHome& operator=(const PluginHome&) = delete;

  const std::string& dir() const { return dir_; }
  std::string bin_dir() const { return dir_ + "/bin"; }
  /// The plug-in configuration file (plugins/varnis/config.json).
  std::string plugin_config_path() const;
  /// The host configuration file (config.json).
  std::string host_config_path() const;

  /// Writes the plug-in configuration of an initialised SCRAM user against `api_url`.
  void WriteScramConfig(const std::string& api_url, const std::string& extra_members = "");
  void WriteFile(const std::string& relative_path, const std::string& content) const;
  std::string ReadFile(const std::string& relative_path) const;

  /// Runs `<bin>/<exe_name> args...` in the working directory dir() with `stdin_text` as
  /// standard input and the environment HOME=ORBCTL_HOME=dir(), PATH with bin_dir() first, plus
  /// `env` (which may override them).
  RunResult Run(const std::vector<std::string>& args, const std::string& stdin_text = "",
                const std::map<std::string, std::string>& env = {},
                const std::string& exe_name = "kubectl-vn") const;
  /// Runs any program (for example the real kubectl) in the same directory and environment.
  RunResult RunProgram(const std::vector<std::string>& argv, const std::string& stdin_text = "",
                       const std::map<std::string, std::string>& env = {}) const;

 private:
  std::string dir_;
};

/// Path of the built plug-in binary (from VN_BINARY, set by ctest).
std::string PluginBinary();

}  // namespace vn::testing
