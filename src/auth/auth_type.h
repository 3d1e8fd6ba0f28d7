#pragma once

#include <string_view>

#include "config/plugin_config.h"
#include "core/result.h"

namespace vn::auth {

/// The two authentication types a user can be initialised with.
inline constexpr std::string_view kScramSha512 = "scram-sha-512";
inline constexpr std::string_view kDeviceOidc = "device-oidc";

/// Whether `auth_type` is exactly "device-oidc".
bool IsDeviceOidcType(std::string_view auth_type);

/// The guard of commands that SCRAM users cannot use: fails, with the text to show, when the
/// command must not run, because the stored type is scram-sha-512 or the store cannot be read.
Status CheckIfScramIsSupported(config::PluginConfig& store, std::string_view command_name);

}  // namespace vn::auth
