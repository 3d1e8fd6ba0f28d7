#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "config/json_file_store.h"
#include "core/result.h"

namespace vn::config {

/// The host framework version stamped as SDKVersion on every save of the host configuration.
inline constexpr std::string_view kSDKVersion = "0.8.2";

/// The reader/writer of the host configuration file (the host's settings: locale, trace, colour,
/// HTTP time-out, cloud name, TLS verification). Members it does not know are kept as they are.
class HostConfig {
 public:
  explicit HostConfig(std::string path);

  const std::string& path() const { return store_.path(); }
  /// Loads the file (once), creating it with the default content when missing.
  Status Load() { return store_.Load(); }

  /// Settings as stored; a missing member, or one of another kind, reads as empty, false or 0.
  std::string Locale() { return Text("Locale"); }
  std::string Trace() { return Text("Trace"); }
  std::string ColorEnabled() { return Text("ColorEnabled"); }
  std::string CloudName() { return Text("CloudName"); }
  long long HTTPTimeout();
  bool SSLDisabled();

  Status SetCloudName(std::string_view name) { return Set("CloudName", std::string(name)); }
  Status SetSSLDisabled(bool disabled) { return Set("SSLDisabled", disabled); }
  /// Stores one member and saves the file (with SDKVersion).
  Status Set(std::string_view key, nlohmann::json value);

 private:
  std::string Text(std::string_view key);

  JsonFileStore store_;
};

/// The `Locale` of the host configuration file at `path`, read without creating or changing
/// anything: empty when the file is missing, unreadable, not a JSON object or names none.
std::string ReadHostLocale(const std::string& path);

}  // namespace vn::config
