#include "auth/auth_type.h"

#include "i18n/i18n.h"

namespace vn::auth {

bool IsDeviceOidcType(std::string_view auth_type) { return auth_type == kDeviceOidc; }

Status CheckIfScramIsSupported(config::PluginConfig& store, std::string_view command_name) {
  if (auto loaded = store.Load(); !loaded) {
    return Fail(T("CONFIG_PROBLEM", {{"Error", loaded.error().message}}));
  }
  auto auth_type = store.GetString("auth-type");
  if (!auth_type) return Fail(T("CONFIG_PROBLEM", {{"Error", auth_type.error().Message()}}));
  if (*auth_type == kScramSha512) {
    return Fail(T("SCRAM_NOT_SUPPORTED_COMMAND", {{"CommandName", std::string(command_name)}}));
  }
  return {};
}

}  // namespace vn::auth
