/*
 * Holds the topic configuration keys for creating and for updating a topic, and turns such a list
 * into indented text. The two accessors return views of fixed arrays, and UsageConfigKeys formats
 * whichever view it is given, keeping its order.
 */
#include "commands/topic_config_keys.h"

namespace vn::commands {

namespace {

// The order is visible in the formatted text. A key meant for both operations has to be added to
// both arrays, because neither is derived from the other.
constexpr std::string_view kCreateKeys[] = {
    "cleanup.policy",
    "compression.type",
    "delete.retention.ms",
    "file.delete.delay.ms",
    "flush.messages",
    "flush.ms",
    "follower.replication.throttled.replicas",
    "index.interval.bytes",
    "leader.replication.throttled.replicas",
    "max.message.bytes",
    "message.format.version",
    "message.timestamp.difference.max.ms",
    "message.timestamp.type",
    "min.cleanable.dirty.ratio",
    "min.compaction.lag.ms",
    "min.insync.replicas",
    "preallocate",
    "retention.bytes",
    "retention.ms",
    "segment.bytes",
    "segment.index.bytes",
    "segment.jitter.ms",
    "segment.ms",
    "unclean.leader.election.enable",
    "remote.storage.enable",
    "remote.log.copy.disable",
    "remote.log.delete.on.disable",
    "local.retention.ms",
    "local.retention.bytes",
};

// The same keys; only the tiered-storage tail is listed in another order.
constexpr std::string_view kUpdateKeys[] = {
    "cleanup.policy",
    "compression.type",
    "delete.retention.ms",
    "file.delete.delay.ms",
    "flush.messages",
    "flush.ms",
    "follower.replication.throttled.replicas",
    "index.interval.bytes",
    "leader.replication.throttled.replicas",
    "max.message.bytes",
    "message.format.version",
    "message.timestamp.difference.max.ms",
    "message.timestamp.type",
    "min.cleanable.dirty.ratio",
    "min.compaction.lag.ms",
    "min.insync.replicas",
    "preallocate",
    "retention.bytes",
    "retention.ms",
    "segment.bytes",
    "segment.index.bytes",
    "segment.jitter.ms",
    "segment.ms",
    "unclean.leader.election.enable",
    "remote.storage.enable",
    "local.retention.ms",
    "local.retention.bytes",
    "remote.log.delete.on.disable",
    "remote.log.copy.disable",
};

}  // namespace

// The span points at an array with static lifetime, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const std::string_view> TopicCreateConfigKeys() { return kCreateKeys; }

std::span<const std::string_view> TopicUpdateConfigKeys() { return kUpdateKeys; }

// Every key is preceded by a line break and three tabs, so the text starts on a new line and has
// no break at its end. For example, "flush.messages" and "flush.ms" give two indented lines, and
// an empty list gives an empty string.
std::string UsageConfigKeys(std::span<const std::string_view> keys) {
  std::string text;
  for (std::string_view key : keys) {
    text += "\n\t\t\t";
    text += key;
  }
  return text;
}

}  // namespace vn::commands
