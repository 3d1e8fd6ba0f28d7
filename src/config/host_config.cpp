#include "config/host_config.h"

#include <cmath>

#include "core/files.h"

namespace vn::config {

namespace {

nlohmann::json DefaultContent() {
  return {{"CloudName", ""},           {"ColorEnabled", ""},   {"HTTPTimeout", 0}, {"Locale", ""},
          {"SDKVersion", kSDKVersion}, {"SSLDisabled", false}, {"Trace", ""}};
}

}  // namespace

HostConfig::HostConfig(std::string path)
    : store_(std::move(path), DefaultContent(),
             [](nlohmann::json& table) { table["SDKVersion"] = kSDKVersion; }) {}

std::string HostConfig::Text(std::string_view key) {
  auto value = store_.Get(key);
  return value && value->is_string() ? value->get<std::string>() : "";
}

long long HostConfig::HTTPTimeout() {
  auto value = store_.Get("HTTPTimeout");
  if (!value || !value->is_number()) return 0;
  double seconds = std::trunc(value->get<double>());
  if (!(seconds >= 0 && seconds < 9.2e18)) return 0;
  return static_cast<long long>(seconds);
}

bool HostConfig::SSLDisabled() {
  auto value = store_.Get("SSLDisabled");
  return value && value->is_boolean() && value->get<bool>();
}

Status HostConfig::Set(std::string_view key, nlohmann::json value) {
  // Nothing to save when the file already says so: the cloud name is stored on every run, and a
  // rewrite (with its fsync) would cost each command a disk flush.
  if (auto current = store_.Get(key); current && *current == value) {
    auto stamp = store_.Get("SDKVersion");
    if (stamp && *stamp == kSDKVersion) return {};
  }
  return store_.Update([&](nlohmann::json& table) { table[std::string(key)] = std::move(value); });
}

std::string ReadHostLocale(const std::string& path) {
  // Only a regular file: a FIFO here would hold every command before it starts.
  auto text = ReadRegularFile(path);
  if (!text || !*text) return "";
  nlohmann::json table = nlohmann::json::parse(**text, nullptr, /*allow_exceptions=*/false);
  if (!table.is_object()) return "";
  auto locale = table.find("Locale");
  return locale != table.end() && locale->is_string() ? locale->get<std::string>() : "";
}

}  // namespace vn::config
