/*
 * Scans the brokers in order and returns a pointer into them, or null.
 */
#include "vn-sim/model.h"

namespace vn::sim {

const Broker* ClusterData::FindBroker(int id) const {
  for (const Broker& broker : brokers)
    if (broker.id == id) return &broker;
  return nullptr;
}

}  // namespace vn::sim
