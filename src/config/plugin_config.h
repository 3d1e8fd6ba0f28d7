#pragma once

#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/json_file_store.h"
#include "core/result.h"

namespace vn::config {

/// The failure of a typed read: the stored value of `Key` cannot be read as `ExpectedType`.
struct PluginConfigInvalidTypeError {
  std::string Key;
  std::string ExpectedType;
  nlohmann::json Value;

  /// "plugin config: invalid type of value for key '<key>', expected type <type>, but got <kind>".
  std::string Message() const;
  vn::Error ToError() const { return vn::Error(Message()); }
};

/// A typed read: the value, or the type error (whose value counts as the default).
template <typename T>
using ConfigRead = std::expected<T, PluginConfigInvalidTypeError>;

/// The plug-in's own key/value store, kept as a JSON object in its configuration file. Absent
/// keys (missing or null) read as the default; values of another kind convert where a rule allows.
class PluginConfig {
 public:
  explicit PluginConfig(std::string path) : store_(std::move(path)) {}

  const std::string& path() const { return store_.path(); }
  /// Loads the file (once); the error stops the command. Reads after a failed load see an empty
  /// store, and Set/Erase return the load error without touching the file.
  Status Load() { return store_.Load(); }
  /// Reads the file again (after another process may have written it).
  Status Reload() { return store_.Reload(); }

  std::optional<nlohmann::json> Get(std::string_view key) { return store_.Get(key); }
  nlohmann::json GetWithDefault(std::string_view key, nlohmann::json fallback);
  bool Exists(std::string_view key) { return Get(key).has_value(); }

  ConfigRead<std::string> GetString(std::string_view key) { return GetStringWithDefault(key, ""); }
  ConfigRead<std::string> GetStringWithDefault(std::string_view key, std::string fallback);
  ConfigRead<bool> GetBool(std::string_view key) { return GetBoolWithDefault(key, false); }
  ConfigRead<bool> GetBoolWithDefault(std::string_view key, bool fallback);
  ConfigRead<long long> GetInt(std::string_view key) { return GetIntWithDefault(key, 0); }
  ConfigRead<long long> GetIntWithDefault(std::string_view key, long long fallback);
  ConfigRead<double> GetFloat(std::string_view key) { return GetFloatWithDefault(key, 0); }
  ConfigRead<double> GetFloatWithDefault(std::string_view key, double fallback);

  /// The stored array as it is.
  ConfigRead<nlohmann::json> GetSlice(std::string_view key);
  ConfigRead<std::vector<std::string>> GetStringSlice(std::string_view key);
  ConfigRead<std::vector<long long>> GetIntSlice(std::string_view key);
  ConfigRead<std::vector<double>> GetFloatSlice(std::string_view key);
  /// The stored object as it is.
  ConfigRead<nlohmann::json> GetStringMap(std::string_view key);
  /// The stored object with every member as text.
  ConfigRead<std::map<std::string, std::string>> GetStringMapString(std::string_view key);

  /// Stores `value` under `key` and saves the file.
  Status Set(std::string_view key, nlohmann::json value);
  /// Removes `key` and saves the file.
  Status Erase(std::string_view key);

 private:
  Status Change(const std::function<void(nlohmann::json&)>& change);

  JsonFileStore store_;
};

}  // namespace vn::config
