// The plug-in store and the host configuration read files that a user, an editor or another tool
// may have damaged: each input is loaded as both, every key is read with every typed read, the
// Config record is read from the store, and a save followed by a reload must give back the table.
#include <cmath>

#include "config/config_storage.h"
#include "config/host_config.h"
#include "config/plugin_config.h"
#include "fuzz_support.h"

namespace vn::fuzz {
namespace {

class NoFlags : public config::FlagValues {
 public:
  bool IsSet(std::string_view) const override { return false; }
  std::string String(std::string_view) const override { return {}; }
  bool Bool(std::string_view) const override { return false; }
  long long Int(std::string_view) const override { return 0; }
  std::vector<std::string> StringList(std::string_view) const override { return {}; }
};

constexpr std::string_view kKeys[] = {
    "namespace",           "helm-release",  "endpoints",        "operator-based",
    "authentication",      "auth-type",     "device-client-id", "token-url",
    "access-token",        "refresh-token", "expiry",           "device-oidc-ca-cert",
    "skip-ssl-validation", "Locale",        "HTTPTimeout",      "x"};

void ReadEveryWay(config::PluginConfig& store) {
  for (std::string_view key : kKeys) {
    (void)store.GetString(key);
    (void)store.GetBool(key);
    (void)store.GetInt(key);
    (void)store.GetFloat(key);
    (void)store.GetSlice(key);
    (void)store.GetStringSlice(key);
    (void)store.GetIntSlice(key);
    (void)store.GetFloatSlice(key);
    (void)store.GetStringMap(key);
    (void)store.GetStringMapString(key);
    if (auto wrong = store.GetInt(key); !wrong) (void)wrong.error().Message();
  }
}

}  // namespace
}  // namespace vn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  using namespace vn::fuzz;
  ClearScratchDir();
  const std::string path = ScratchDir() + "/config.json";
  WriteFile(path, AsText(data, size));
  {
    config::PluginConfig store(path);
    if (store.Load()) {
      ReadEveryWay(store);
      NoFlags flags;
      (void)config::ReadPluginConfig(flags, store, true);
      // What is saved reads back as the same table.
      std::vector<std::optional<nlohmann::json>> before;
      for (std::string_view key : kKeys) before.push_back(store.Get(key));
      if (store.Set("fuzz-saved", true)) {
        Check(static_cast<bool>(store.Reload()), "a saved store reloads");
        for (size_t i = 0; i < std::size(kKeys); ++i) {
          Check(store.Get(kKeys[i]) == before[i], "a saved key reads back the same");
        }
      }
    }
  }
  WriteFile(path, AsText(data, size));
  {
    config::HostConfig host(path);
    if (host.Load()) {
      (void)host.Locale();
      (void)host.Trace();
      (void)host.ColorEnabled();
      (void)host.CloudName();
      Check(host.HTTPTimeout() >= 0, "a time-out is never negative");
      (void)host.SSLDisabled();
      (void)host.SetCloudName("fuzz");
    }
  }
  return 0;
}
