// Answers of the Kafka user commands (for a device-login user, as those commands require): the
// user list, one user with its ACLs, and the ACL changes built on the user read first.
#include "command_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vn::fuzz::QuietLogs();
  vn::fuzz::SetAuthType("device-oidc");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vn::fuzz::RunCommandsOn(
      {{"kafka-users"},
       {"kafka-user", "--name", "bob"},
       {"kafka-user-create", "--name", "bob", "--auth-type", "scram-sha-512", "--topic", "orders",
        "--consumer"},
       {"kafka-user-acl-add", "--name", "bob", "--topic", "orders", "--operation", "read"},
       {"kafka-user-acl-remove", "--name", "bob", "--group", "g1", "--operation", "read"}},
      data, size);
  return 0;
}
