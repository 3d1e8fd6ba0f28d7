// Answers of the geo-replication commands: the destination list, one destination with its
// geo-replicators, this instance's connection information, and the changes that read an answer.
#include "command_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vn::fuzz::RunCommandsOn(
      {{"geo-clusters"},
       {"geo-clusters", "--json"},
       {"geo-cluster", "--destination", "dest-1"},
       {"geo-cluster-connect"},
       {"geo-cluster-add", "--api-address", "https://dest.example:9443", "--api-key", "k1"},
       {"geo-cluster-remove", "--destination", "dest-1", "--force"},
       {"geo-replicator-create", "--destination", "dest-1", "--topics", "orders,pay"},
       {"geo-replicator-pause", "--destination", "dest-1", "--name", "r1"},
       {"geo-replicator-topics-add", "--destination", "dest-1", "--name", "r1", "--topics", "t"}},
      data, size);
  return 0;
}
