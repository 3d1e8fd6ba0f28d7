/*
 * Builds the configuration of a run and writes parts of it back to the plug-in store.
 * `ReadPluginConfig` loads the store, checks the values meant for headers, copies stored keys into
 * a fresh record, remembers the store and lays the flags on top. The saving functions without a
 * store argument use that remembered store, so they have an effect only after it has been set.
 * Reading problems with single keys are logged and passed over, while a failed save ends the run
 * of writes.
 */
#include "config/config_storage.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "config/config_flags.h"
#include "core/std_log.h"

namespace vn::config {

namespace {

// Not owned: the store must outlive its registration here. The atomic covers only the pointer, not
// the store behind it.
std::atomic<PluginConfig*> current_store{nullptr};

// Problems with the stored configuration never stop a command; they go to the standard log.
void LogConfigProblem(const std::string& line) { StdLog(line); }

// Leaves `field` untouched when the key is absent or cannot be read as text, so the default in the
// record survives.
void ReadText(PluginConfig& store, const char* key, std::string& field) {
  if (!store.Exists(key)) return;
  auto value = store.GetString(key);
  if (!value) {
    LogConfigProblem(std::string("failed to retrieve plugin configuration type 'string' for '") +
                     key + "': " + value.error().Message() + "\n");
    return;
  }
  field = *std::move(value);
}

void ReadBool(PluginConfig& store, const char* key, bool& field) {
  if (!store.Exists(key)) return;
  auto value = store.GetBool(key);
  if (!value) {
    LogConfigProblem(std::string("failed to retrieve plugin configuration type 'bool' for '") +
                     key + "': " + value.error().Message() + "\n");
    return;
  }
  field = *value;
}

// Unlike the readers above, this has no `Exists` test. A missing "endpoints" key yields an empty
// map, and all three addresses become empty.
void ReadEndpoints(PluginConfig& store, Endpoints& endpoints) {
  auto table = store.GetStringMapString("endpoints");
  if (!table) {
    LogConfigProblem("failed to retrieve plugin configuration for 'endpoints': " +
                     table.error().Message() + "\n");
    // One member that cannot be read as text fails the whole map, so none of the three addresses
    // is changed.
    return;
  }
  auto entry = [&](const char* name) {
    auto it = table->find(name);
    return it == table->end() ? std::string() : it->second;
  };
  endpoints.AdminAPIEndpoint = entry("api-url");
  endpoints.ClientAuthEndpoint = entry("clientauth-url");
  endpoints.SchemaRegEndpoint = entry("schema-reg-url");
}

// Writes the pairs in order, stopping at the first key that cannot be saved.
Status WriteKeys(PluginConfig& store, std::vector<std::pair<const char*, nlohmann::json>> keys) {
  // Taken by reference so that each value can be moved into the store.
  for (auto& [key, value] : keys) {
    // Each `Set` saves on its own, so there is no rollback: if the third key fails, the first two
    // stay saved.
    if (auto saved = store.Set(key, std::move(value)); !saved) {
      LogConfigProblem(std::string("failed to save plugin configuration for '") + key +
                       "': " + saved.error().message + "\n");
      return saved;
    }
  }
  return {};
}

// Stored values that are sent as header values: a line break in one would end the header line
// and start one of its own on every request.
Status CheckHeaderValues(PluginConfig& store) {
  for (const char* key : {"authentication", "access-token"}) {
    auto value = store.GetString(key);
    // A value that cannot be read as text is passed over here and does not stop the run.
    if (value && value->find_first_of("\r\n") != std::string::npos) {
      return Fail(std::string("the stored '") + key +
                  "' holds a line break, which an HTTP header cannot carry");
    }
  }
  return {};
}

}  // namespace

void LoadFromPluginConfig(Config& config, PluginConfig& store) {
  ReadText(store, "namespace", config.Namespace);
  ReadText(store, "helm-release", config.HelmRelease);
  ReadBool(store, "operator-based", config.OperatorBased);
  ReadEndpoints(store, config.Endpoints);
  ReadText(store, "device-client-id", config.DeviceClientID);
  ReadText(store, "token-url", config.TokenURL);
  ReadText(store, "access-token", config.AccessToken);
  ReadText(store, "refresh-token", config.RefreshToken);
  ReadText(store, "expiry", config.Expiry);
  ReadText(store, "device-oidc-ca-cert", config.OidcServerCaCert);
}

// Later layers win: with "a" stored under "namespace" and `--namespace b` given, the result holds
// "b". A stored header value with a line break also makes this fail.
Result<Config> ReadPluginConfig(const FlagValues& flags, PluginConfig& store, bool load_stored) {
  Config config;
  if (load_stored) {
    // Both early returns come before the store is remembered, so after a failure the previously
    // remembered store, if any, stays in place.
    if (auto loaded = store.Load(); !loaded) return Fail(loaded.error());
    if (auto checked = CheckHeaderValues(store); !checked) return Fail(checked.error());
    LoadFromPluginConfig(config, store);
  }
  // Done even when `load_stored` is false, so a command that skips the stored values can still
  // save.
  SetCurrentPluginConfig(&store);
  LoadFromContext(config, flags);
  return config;
}

Result<Config> GetConfig(const FlagValues& flags, PluginConfig& store) {
  return ReadPluginConfig(flags, store, true);
}

// Having no remembered store counts as success, so the result alone does not prove that anything
// was written.
Status StorePluginConfig(const Config& config) {
  if (PluginConfig* store = current_store.load()) return StorePluginConfig(*store, config);
  return {};
}

// Writes the record as it stands, flags included: a `--namespace` given for this run becomes the
// stored one. The three addresses go out together under the single key "endpoints".
Status StorePluginConfig(PluginConfig& store, const Config& config) {
  const Endpoints& e = config.Endpoints;
  return WriteKeys(store, {
                              {"namespace", config.Namespace},
                              {"helm-release", config.HelmRelease},
                              {"endpoints",
                               {{"api-url", e.AdminAPIEndpoint},
                                {"schema-reg-url", e.SchemaRegEndpoint},
                                {"clientauth-url", e.ClientAuthEndpoint}}},
                              {"operator-based", config.OperatorBased},
                              {"authentication", config.Authentication},
                              {"auth-type", config.AuthType},
                              {"device-client-id", config.DeviceClientID},
                              {"token-url", config.TokenURL},
                              {"access-token", config.AccessToken},
                              {"refresh-token", config.RefreshToken},
                              {"expiry", config.Expiry},
                              {"device-oidc-ca-cert", config.OidcServerCaCert},
                              {"skip-ssl-validation", config.SkipSslValidation},
                          });
}

void SaveAccessTokenAndExpiry(const Config& config) {
  if (PluginConfig* store = current_store.load()) SaveAccessTokenAndExpiry(*store, config);
}

// The token goes first, so if it cannot be saved the new expiry is not stored beside the old
// token. The status is dropped, and a failure shows only in the log.
void SaveAccessTokenAndExpiry(PluginConfig& store, const Config& config) {
  (void)WriteKeys(store, {{"access-token", config.AccessToken}, {"expiry", config.Expiry}});
}

void SetCurrentPluginConfig(PluginConfig* store) { current_store.store(store); }

}  // namespace vn::config
