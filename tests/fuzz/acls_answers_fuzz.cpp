// Answers of the ACL listing and of the cluster and broker commands, through the commands.
#include "command_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vn::fuzz::RunCommandsOn({{"acls"},
                           {"acls", "--topic", "t1", "--principal", "User:alice"},
                           {"cluster"},
                           {"cluster-config"},
                           {"broker", "--broker", "0"},
                           {"broker-config", "--broker", "0", "--verbose"}},
                          data, size);
  return 0;
}
