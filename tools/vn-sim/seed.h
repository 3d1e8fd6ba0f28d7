#pragma once

#include <cstdint>

#include "vn-sim/model.h"

namespace vn::sim {

/// What the seed holds besides its fixed parts.
struct SeedOptions {
  /// Number of non-internal topics: fewer than the realistic set takes its first ones, more adds
  /// generated "load-test-NNNNNN" topics (for benchmarks); negative keeps the realistic set.
  long long topic_count = -1;
  /// The present; the seeded records span the week before it.
  int64_t now_ms = 0;
};

/// A small, realistic cluster: three brokers in three racks, business topics with
/// configurations and records, the internal topics, consumer groups with members and lag, and
/// ACLs.
ClusterData BuildSeedCluster(const SeedOptions& options);

}  // namespace vn::sim
