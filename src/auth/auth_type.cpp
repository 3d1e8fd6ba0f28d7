/*
 * Compares the stored authentication type with the known names and stops commands that a SCRAM
 * user cannot run.
 */
#include "auth/auth_type.h"

#include "i18n/i18n.h"

namespace vn::auth {

bool IsDeviceOidcType(std::string_view auth_type) { return auth_type == kDeviceOidc; }

bool CheckIfScramIsSupported(config::PluginConfig& store, ui::UI& ui,
                             std::string_view command_name) {
  if (auto loaded = store.Load(); !loaded) {
    ui.Failed(T("CONFIG_PROBLEM", {{"Error", loaded.error().message}}));
    return true;
  }
  // An unreadable type also answers true, so a caller does not go on without knowing which login
  // it has.
  auto auth_type = store.GetString("auth-type");
  if (!auth_type) {
    ui.Failed(T("CONFIG_PROBLEM", {{"Error", auth_type.error().Message()}}));
    return true;
  }
  if (*auth_type == kScramSha512) {
    ui.Failed(T("SCRAM_NOT_SUPPORTED_COMMAND", {{"CommandName", std::string(command_name)}}));
    return true;
  }
  return false;
}

}  // namespace vn::auth
