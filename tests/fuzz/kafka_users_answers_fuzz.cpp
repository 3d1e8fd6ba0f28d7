// Answers of the Kafka user commands (for a device-login user, as those commands require): the
// user list, one user with its ACLs, and the ACL changes built on the user read first.
#include "command_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool device_login = (vn::fuzz::SetAuthType("device-oidc"), true);
  (void)device_login;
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
