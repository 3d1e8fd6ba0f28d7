/*
 * Gives typed access to the JSON values of the plug-in store. A getter fetches the stored value
 * and either returns its fallback or an empty container when there is none, converts it, or
 * returns an error naming the key and the expected type. `Scalar` and `List` hold that rule for
 * single values and arrays. Writers go through `Change`, which loads the store first and then
 * saves it as a whole.
 */
#include "config/plugin_config.h"

#include "config/value_conversion.h"
#include "i18n/i18n.h"

namespace vn::config {

namespace {

// Empty when the value cannot be turned into a `T`; the callers turn that into the typed error.
template <typename T>
using Converter = std::optional<T> (*)(const nlohmann::json&);

template <typename T>
ConfigRead<T> Scalar(std::optional<nlohmann::json> stored, std::string_view key, T fallback,
                     Converter<T> convert, const char* expected) {
  // An absent key is not an error, so a caller cannot tell it from a stored value equal to the
  // fallback.
  if (!stored) return fallback;
  if (auto value = convert(*stored)) return *std::move(value);
  return std::unexpected(PluginConfigInvalidTypeError{std::string(key), expected, *stored});
}

// All or nothing: if the third of four elements does not convert, the two already gathered are
// dropped and the caller gets the error.
template <typename T>
ConfigRead<std::vector<T>> List(std::optional<nlohmann::json> stored, std::string_view key,
                                Converter<T> convert, const char* expected) {
  std::vector<T> out;
  if (!stored) return out;
  // A lambda, so the stored value is copied into the error only on failure.
  auto invalid = [&] {
    return std::unexpected(PluginConfigInvalidTypeError{std::string(key), expected, *stored});
  };
  if (!stored->is_array()) return invalid();
  for (const auto& element : *stored) {
    auto value = convert(element);
    if (!value) return invalid();
    out.push_back(*std::move(value));
  }
  return out;
}

}  // namespace

std::string PluginConfigInvalidTypeError::Message() const {
  return "plugin config: invalid type of value for key '" + Key + "', expected type " +
         ExpectedType + ", but got " + JsonTypeName(Value);
}

// Makes no type check, so the caller gets whatever kind of JSON value is stored, even if it
// differs from that of `fallback`.
nlohmann::json PluginConfig::GetWithDefault(std::string_view key, nlohmann::json fallback) {
  auto value = Get(key);
  return value ? *std::move(value) : std::move(fallback);
}

ConfigRead<std::string> PluginConfig::GetStringWithDefault(std::string_view key,
                                                           std::string fallback) {
  return Scalar<std::string>(Get(key), key, std::move(fallback), ToText, "string");
}

ConfigRead<bool> PluginConfig::GetBoolWithDefault(std::string_view key, bool fallback) {
  return Scalar<bool>(Get(key), key, fallback, ToBool, "bool");
}

ConfigRead<long long> PluginConfig::GetIntWithDefault(std::string_view key, long long fallback) {
  return Scalar<long long>(Get(key), key, fallback, ToInt, "int");
}

ConfigRead<double> PluginConfig::GetFloatWithDefault(std::string_view key, double fallback) {
  return Scalar<double>(Get(key), key, fallback, ToFloat, "float");
}

// Checks only that the value is an array; the elements are returned unconverted and may be of
// mixed kinds.
ConfigRead<nlohmann::json> PluginConfig::GetSlice(std::string_view key) {
  auto stored = Get(key);
  if (!stored) return nlohmann::json::array();
  if (!stored->is_array()) {
    return std::unexpected(
        PluginConfigInvalidTypeError{std::string(key), "[]interface{}", *stored});
  }
  return *std::move(stored);
}

ConfigRead<std::vector<std::string>> PluginConfig::GetStringSlice(std::string_view key) {
  return List<std::string>(Get(key), key, ToText, "[]string");
}

ConfigRead<std::vector<long long>> PluginConfig::GetIntSlice(std::string_view key) {
  return List<long long>(Get(key), key, ToInt, "[]int");
}

ConfigRead<std::vector<double>> PluginConfig::GetFloatSlice(std::string_view key) {
  return List<double>(Get(key), key, ToFloat, "[]float64");
}

// As with `GetSlice`, only the outer kind is checked, and an absent key gives an empty object.
ConfigRead<nlohmann::json> PluginConfig::GetStringMap(std::string_view key) {
  auto stored = Get(key);
  if (!stored) return nlohmann::json::object();
  if (!stored->is_object()) {
    return std::unexpected(
        PluginConfigInvalidTypeError{std::string(key), "map[string]interface{}", *stored});
  }
  return *std::move(stored);
}

// Every member must convert to text, or the whole call fails. The error names `key` and carries
// the whole object, not the member at fault.
ConfigRead<std::map<std::string, std::string>> PluginConfig::GetStringMapString(
    std::string_view key) {
  std::map<std::string, std::string> out;
  auto stored = Get(key);
  if (!stored) return out;
  auto invalid = [&] {
    return std::unexpected(
        PluginConfigInvalidTypeError{std::string(key), "map[string]string", *stored});
  };
  if (!stored->is_object()) return invalid();
  for (auto it = stored->begin(); it != stored->end(); ++it) {
    auto text = ToText(it.value());
    if (!text) return invalid();
    out.emplace(it.key(), *std::move(text));
  }
  return out;
}

// Adds the key or replaces its value. `value` is moved from inside the callback, so the callback
// can be run only once.
Status PluginConfig::Set(std::string_view key, nlohmann::json value) {
  return Change([&](nlohmann::json& table) { table[std::string(key)] = std::move(value); });
}

// Erasing a key that is not there leaves the table as it is, but the file is still saved.
Status PluginConfig::Erase(std::string_view key) {
  return Change([&](nlohmann::json& table) { table.erase(std::string(key)); });
}

Status PluginConfig::Change(const std::function<void(nlohmann::json&)>& change) {
  // A store that could not be loaded is never saved: that would replace the user's file.
  if (auto loaded = store_.Load(); !loaded) return loaded;
  // Only errors from here get the "Unable to save" prefix; a load failure has already been
  // returned unchanged. `Update` calls `Load` again, which just repeats the remembered outcome.
  if (auto saved = store_.Update(change); !saved) {
    return Fail(i18n::FrameworkT("Unable to save plugin config: ") + saved.error().message);
  }
  return {};
}

}  // namespace vn::config
