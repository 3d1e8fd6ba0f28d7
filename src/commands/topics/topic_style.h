#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/models/config_detail.h"

namespace vn::commands {

/// A topic resource state as shown in the list: the known states in their colour (one foreground
/// attribute each), any other text as "Unknown".
std::string ColoredTopicState(std::string_view state);

/// Broker ids as "[0 1 2]" ("[]" when empty).
std::string BrokerIdList(const std::vector<long long>& ids);

/// How an in-sync replica list is coloured.
enum class InSyncHealth { kFull, kBelowMinimum, kShort };

/// kFull when every replica is in sync; else kBelowMinimum under `min_in_sync`; else kShort.
InSyncHealth InSyncHealthOf(std::size_t in_sync, std::size_t replicas, long long min_in_sync);

/// The topic's `min.insync.replicas` (first entry of that name) as a decimal integer; 0 when
/// missing or not a number.
long long MinInSyncReplicas(const std::vector<api::ConfigDetail>& configs);

/// The in-sync list in the colour of its health: success, failure or advisory.
std::string ColoredInSyncList(const std::vector<long long>& in_sync, std::size_t replicas,
                              long long min_in_sync);

}  // namespace vn::commands
