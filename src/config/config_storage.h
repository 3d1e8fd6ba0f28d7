#pragma once

#include "config/config.h"
#include "config/flag_values.h"
#include "config/plugin_config.h"
#include "core/result.h"

namespace vn::config {

/// Reads the stored keys into `config`; values of the wrong kind are logged and skipped.
void LoadFromPluginConfig(Config& config, PluginConfig& store);

/// The Config of this invocation: defaults, then (when `load_stored`) the stored values, then the
/// flags. Remembers `store` for StorePluginConfig. Fails only when the store cannot be loaded.
Result<Config> ReadPluginConfig(const FlagValues& flags, PluginConfig& store, bool load_stored);
/// ReadPluginConfig with the stored values.
Result<Config> GetConfig(const FlagValues& flags, PluginConfig& store);

/// Writes every stored key of `config`, one save per key; the first failure is logged, ends the
/// writing and is returned. Does nothing when no store is remembered.
Status StorePluginConfig(const Config& config);
Status StorePluginConfig(PluginConfig& store, const Config& config);
/// Writes access-token, then expiry, with the same rule.
void SaveAccessTokenAndExpiry(const Config& config);
void SaveAccessTokenAndExpiry(PluginConfig& store, const Config& config);

/// Replaces the remembered store (nullptr: none).
void SetCurrentPluginConfig(PluginConfig* store);

}  // namespace vn::config
