/*
 * Derives each path from environment variables and home directories on every call, looking at the
 * disk only to choose between two directory names.
 */
#include "config/paths.h"

#include "core/files.h"

namespace vn::config {

namespace {
// A variable set to empty text counts as unset. The result is empty when neither has a value.
std::string FirstSet(const Environment& env, const char* a, const char* b) {
  std::string value = env.Get(a);
  return value.empty() ? env.Get(b) : value;
}
}  // namespace

std::string UserHome(const Environment& env) { return HomeDir(env); }

std::string FrameworkHome(const Environment& env) {
  std::string home = FirstSet(env, "NIMBRA_HOME", "QUELM_HOME");
  return home.empty() ? UserHome(env) : home;
}

// The override is used as it stands, with nothing appended. Otherwise ".quelm" is returned even if
// it does not exist.
std::string ConfigurationDir(const Environment& env) {
  if (std::string dir = env.Get("NIMBRA_CONFIG_HOME"); !dir.empty()) return dir;
  std::string home = FrameworkHome(env);
  std::string nimbra = JoinPath(home, ".nimbra");
  if (FileExists(nimbra)) return nimbra;
  return JoinPath(home, ".quelm");
}

std::string HostConfigPath(const Environment& env) {
  return JoinPath(ConfigurationDir(env), "config.json");
}

std::string PluginDir(const Environment& env, std::string_view plugin_name) {
  return JoinPath(JoinPath(ConfigurationDir(env), "plugins"), plugin_name);
}

std::string PluginConfigPath(const Environment& env, std::string_view plugin_name) {
  return JoinPath(PluginDir(env, plugin_name), "config.json");
}

// Returns a directory, and does not consult the `NIMBRA_` or `QUELM_` variables.
std::string GetConfigFilePaths(const Environment& env) {
  if (std::string home = env.Get("ORBCTL_HOME"); !home.empty()) return home;
  return JoinPath(UserHome(env), ".orbctl");
}

}  // namespace vn::config
