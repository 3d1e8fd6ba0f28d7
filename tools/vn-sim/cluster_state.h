#pragma once

#include <mutex>
#include <shared_mutex>
#include <utility>

#include "vn-sim/model.h"

namespace vn::sim {

/// The simulator's in-memory cluster, shared by the server's worker threads: readers run in
/// parallel, a change runs alone.
class ClusterState {
 public:
  explicit ClusterState(ClusterData data) : data_(std::move(data)) {}

  template <typename Fn>
  auto Read(Fn&& fn) const {
    std::shared_lock lock(mu_);
    return fn(static_cast<const ClusterData&>(data_));
  }

  template <typename Fn>
  auto Write(Fn&& fn) {
    std::unique_lock lock(mu_);
    return fn(data_);
  }

 private:
  mutable std::shared_mutex mu_;
  ClusterData data_;
};

}  // namespace vn::sim
