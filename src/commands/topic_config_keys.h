#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vn::commands {

/// The topic configuration keys `topic-create` accepts, in the order its help lists them.
std::span<const std::string_view> TopicCreateConfigKeys();
/// The same keys in the order `topic-update`'s help lists them.
std::span<const std::string_view> TopicUpdateConfigKeys();

/// A key list as the `--config` help shows it: each key after a line break and three tabs.
std::string UsageConfigKeys(std::span<const std::string_view> keys);

}  // namespace vn::commands
