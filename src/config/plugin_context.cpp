/*
 * Joins the host's settings, the plug-in's own config.json and environment overrides behind one
 * object. Host failures come back as a Status with a common prefix, whereas a plug-in store that
 * fails to load throws through Abort. Trace and colour fall back to the host's settings when their
 * variables are empty; the CLI name and namespace come from the environment alone.
 */
#include "config/plugin_context.h"

#include "config/paths.h"
#include "core/abort.h"
#include "core/files.h"

namespace vn::config {

namespace {
Status AsConfigurationError(Status status) {
  if (status) return status;
  return Fail("configuration error: " + status.error().message);
}
}  // namespace

// Members initialise in their declared order, so plugin_dir_ is ready when plugin_config_ joins
// its path to it. The context keeps only a reference to env, which must outlive it.
PluginContext::PluginContext(std::string_view plugin_name, const Environment& env)
    : env_(env),
      plugin_dir_(PluginDir(env, plugin_name)),
      host_(HostConfigPath(env)),
      plugin_config_(JoinPath(plugin_dir_, "config.json")) {}

Status PluginContext::Load() { return AsConfigurationError(host_.Load()); }

config::PluginConfig& PluginContext::PluginConfig() {
  if (Status loaded = plugin_config_.Load(); !loaded) Abort(loaded.error().message);
  return plugin_config_;
}

// An empty variable counts as unset, so setting the first to an empty text still lets the second
// decide.
std::string PluginContext::FromEnvironment(const char* first, const char* second) const {
  std::string value = env_.Get(first);
  return value.empty() ? env_.Get(second) : value;
}

std::string PluginContext::Trace() {
  std::string value = FromEnvironment("NIMBRA_TRACE", "QUELM_TRACE");
  return value.empty() ? host_.Trace() : value;
}

std::string PluginContext::ColorEnabled() {
  std::string value = FromEnvironment("NIMBRA_COLOR", "QUELM_COLOR");
  return value.empty() ? host_.ColorEnabled() : value;
}

std::string PluginContext::CLIName() const { return FromEnvironment("NIMBRA_CLI", "QUELM_CLI"); }

std::string PluginContext::CommandNamespace() const {
  return FromEnvironment("NIMBRA_PLUGIN_NAMESPACE", "QUELM_PLUGIN_NAMESPACE");
}

Status PluginContext::SetCloudName(std::string_view name) {
  return AsConfigurationError(host_.SetCloudName(name));
}

Status PluginContext::SetSSLDisabled(bool disabled) {
  return AsConfigurationError(host_.SetSSLDisabled(disabled));
}

std::unique_ptr<PluginContext> InitPluginContext(std::string_view plugin_name,
                                                 const Environment& env) {
  return std::make_unique<PluginContext>(plugin_name, env);
}

}  // namespace vn::config
