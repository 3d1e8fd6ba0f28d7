#pragma once

#include <string>
#include <string_view>

#include "core/env.h"

namespace vn::config {

/// The user's home directory ($HOME, else the password database).
std::string UserHome(const Environment& env);
/// NIMBRA_HOME, else QUELM_HOME, else the user's home directory.
std::string FrameworkHome(const Environment& env);
/// NIMBRA_CONFIG_HOME; else <framework home>/.nimbra when it exists; else <framework home>/.quelm.
std::string ConfigurationDir(const Environment& env);
/// <configuration directory>/config.json.
std::string HostConfigPath(const Environment& env);
/// <configuration directory>/plugins/<plugin name>.
std::string PluginDir(const Environment& env, std::string_view plugin_name);
/// <plug-in directory>/config.json.
std::string PluginConfigPath(const Environment& env, std::string_view plugin_name);

/// The plug-in home directory: ORBCTL_HOME, else <user home>/.orbctl.
std::string GetConfigFilePaths(const Environment& env = ProcessEnvironment());

}  // namespace vn::config
