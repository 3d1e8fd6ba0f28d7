/*
 * Checks topic settings against the tiered-storage rules, using only the values passed in. A
 * creation tests the new settings alone; an update repeats that test and then weighs the new
 * settings against the topic's current configuration. The first broken rule returns its message as
 * the error.
 */
#include "api/tiered_storage.h"

#include <optional>
#include <string_view>

namespace vn::api {

namespace {

constexpr std::string_view kRemoteStorage = "remote.storage.enable";
constexpr std::string_view kCleanupPolicy = "cleanup.policy";
constexpr std::string_view kDeleteOnDisable = "remote.log.delete.on.disable";
constexpr std::string_view kCopyDisable = "remote.log.copy.disable";

// The texts differ in their backticks on purpose: each is the message its rule has always shown.
constexpr std::string_view kCompactedWithTieredStorage =
    "Cannot enable tiered storage: remote.storage.enable=true` cannot be used with "
    "`cleanup.policy=compact`. Tiered storage is not supported for topics configured with log "
    "compaction enabled.";
constexpr std::string_view kTieredStorageOnCompacted =
    "Cannot enable tiered storage: `remote.storage.enable=true` cannot be used with "
    "`cleanup.policy=compact`. Tiered storage is not supported for topics configured with log "
    "compaction enabled.";
constexpr std::string_view kRemoteDataStillPresent =
    "Cannot disable tiered storage because data is still present in remote storage. To retain "
    "the remote data in a read-only state, set `remote.storage.enable=true` and  "
    "`remote.log.copy.disable=true`.To completely disable tiered storage and remove all remote "
    "data, set `remote.log.delete.on.disable=true` and `remote.storage.enable=false`.";

// Nullopt means the key was not given, which differs from a key given with an empty value. The
// view points into the map's string, so it must not outlive `settings`.
std::optional<std::string_view> NewValue(const TopicSettings& settings, std::string_view key) {
  auto it = settings.find(key);
  if (it == settings.end()) return std::nullopt;
  return it->second;
}

// An absent key gives nullopt, which equals no text, so the result is then false.
bool NewIs(const TopicSettings& settings, std::string_view key, std::string_view value) {
  return NewValue(settings, key) == value;
}

// A value that is "false", empty or not set.
bool NewIsUnsetOr(const TopicSettings& settings, std::string_view key,
                  std::initializer_list<std::string_view> values) {
  std::optional<std::string_view> value = NewValue(settings, key);
  if (!value || value->empty()) return true;
  for (std::string_view allowed : values) {
    if (*value == allowed) return true;
  }
  return false;
}

bool CurrentIs(const std::vector<ConfigDetail>& current, std::string_view key,
               std::string_view value) {
  // The first entry with this name decides, even if a later one repeats it; an unlisted key
  // matches nothing.
  for (const ConfigDetail& entry : current) {
    if (entry.name == key) return entry.value == value;
  }
  return false;
}

}  // namespace

Status CheckTieredStorageForCreate(const TopicSettings& settings) {
  if (NewIs(settings, kRemoteStorage, "true") && NewIs(settings, kCleanupPolicy, "compact")) {
    return Fail(std::string(kCompactedWithTieredStorage));
  }
  return {};
}

Status CheckTieredStorageForUpdate(const TopicSettings& settings,
                                   const std::vector<ConfigDetail>& current) {
  if (Status status = CheckTieredStorageForCreate(settings); !status) return status;
  if (current.empty()) return {};
  // Here one half of the conflict is already on the topic: a new cleanup.policy=compact is refused
  // even though the update does not mention remote.storage.enable.
  if (CurrentIs(current, kRemoteStorage, "true") && NewIs(settings, kCleanupPolicy, "compact")) {
    return Fail(std::string(kCompactedWithTieredStorage));
  }
  if (CurrentIs(current, kCleanupPolicy, "compact") && NewIs(settings, kRemoteStorage, "true")) {
    return Fail(std::string(kTieredStorageOnCompacted));
  }
  // On a topic with remote.storage.enable=true, an update holding only remote.storage.enable=false
  // is refused, because an unset delete flag counts like "false". Adding
  // remote.log.delete.on.disable=true makes that term false, and the update passes.
  if (NewIs(settings, kRemoteStorage, "false") && CurrentIs(current, kRemoteStorage, "true") &&
      NewIsUnsetOr(settings, kDeleteOnDisable, {"false"}) &&
      NewIsUnsetOr(settings, kCopyDisable, {"false", "true"})) {
    return Fail(std::string(kRemoteDataStillPresent));
  }
  return {};
}

}  // namespace vn::api
