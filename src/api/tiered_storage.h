#pragma once

#include <map>
#include <string>
#include <vector>

#include "api/models/config_detail.h"
#include "core/result.h"

namespace vn::api {

/// Topic settings by key, as the user gave them (an empty value when resetting to default).
using TopicSettings = std::map<std::string, std::string, std::less<>>;

/// Refuses new settings that enable tiered storage on a compacted topic (the one rule a topic
/// creation checks).
Status CheckTieredStorageForCreate(const TopicSettings& settings);

/// The tiered-storage rules of a configuration update, first match deciding: the creation rule;
/// then, when the topic's `current` configuration is known (not empty), compaction on a topic
/// with tiered storage, tiered storage on a compacted topic, and disabling tiered storage while
/// the remote data would be kept without being readable.
Status CheckTieredStorageForUpdate(const TopicSettings& settings,
                                   const std::vector<ConfigDetail>& current);

}  // namespace vn::api
