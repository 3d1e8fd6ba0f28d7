#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "config/host_config.h"
#include "config/plugin_config.h"
#include "core/env.h"
#include "core/result.h"

namespace vn::config {

/// The host context of one plug-in: its directory, its own store and the host's settings, with
/// the environment overrides of trace and colour. Nothing is read until first asked.
class PluginContext {
 public:
  /// The context of plug-in `plugin_name`, with directories taken from `env`.
  explicit PluginContext(std::string_view plugin_name,
                         const Environment& env = ProcessEnvironment());
  PluginContext(const PluginContext&) = delete;
  PluginContext& operator=(const PluginContext&) = delete;

  /// Loads the host configuration; its error reads "configuration error: <reason>" and must stop
  /// the process. The settings below read as empty after a failed load.
  Status Load();

  /// The plug-in's store, loaded on first use. A store that cannot be loaded (unreadable, or a
  /// directory) stops the process: an abort carrying the load error. One whose content is
  /// damaged has been set aside and started empty.
  config::PluginConfig& PluginConfig();
  HostConfig& Host() { return host_; }
  const std::string& PluginDirectory() const { return plugin_dir_; }

  /// HTTP time-out in seconds (0: none).
  long long HTTPTimeout() { return host_.HTTPTimeout(); }
  std::string Locale() { return host_.Locale(); }
  /// NIMBRA_TRACE, else QUELM_TRACE, else the host's Trace setting.
  std::string Trace();
  /// NIMBRA_COLOR, else QUELM_COLOR, else the host's ColorEnabled setting.
  std::string ColorEnabled();
  /// NIMBRA_CLI, else QUELM_CLI.
  std::string CLIName() const;
  /// NIMBRA_PLUGIN_NAMESPACE, else QUELM_PLUGIN_NAMESPACE.
  std::string CommandNamespace() const;

  /// Writers of the host configuration; errors read "configuration error: <reason>".
  Status SetCloudName(std::string_view name);
  Status SetSSLDisabled(bool disabled);

 private:
  std::string FromEnvironment(const char* first, const char* second) const;

  const Environment& env_;
  std::string plugin_dir_;
  HostConfig host_;
  config::PluginConfig plugin_config_;
};

/// Creates the context of plug-in `plugin_name` (nothing is read yet).
std::unique_ptr<PluginContext> InitPluginContext(std::string_view plugin_name,
                                                 const Environment& env = ProcessEnvironment());

}  // namespace vn::config
