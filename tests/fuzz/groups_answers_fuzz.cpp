// Answers of the consumer group commands: the group list, a group's members and offsets (merged
// into one row per partition) and the offsets a reset reports, through the commands themselves.
#include "command_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vn::fuzz::RunCommandsOn(
      {{"groups"},
       {"group", "--group", "g1"},
       {"group-reset", "--group", "g1", "--all-topics", "--mode", "earliest", "--dry-run"},
       {"group-reset", "--group", "g1", "--topic", "t1", "--mode", "latest", "--execute"}},
      data, size);
  return 0;
}
