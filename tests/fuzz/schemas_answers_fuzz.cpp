// Answers of the schema registry: the paged listing (read event by event), one schema with its
// versions and their meta data, a stored definition, and the answers of the changes.
#include "command_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vn::fuzz::RunCommandsOn(
      {{"schemas"},
       {"schemas", "--json"},
       {"schema", "Order"},
       {"schema", "Order", "--version", "2"},
       {"schema-modify", "Order", "--disable", "--force"},
       {"schema-modify", "Order", "--version", "1", "--deprecate", "--comment", "old", "--force"},
       {"schema-remove", "Order", "--force"}},
      data, size);
  return 0;
}
