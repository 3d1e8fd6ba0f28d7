#include "commands/init_entry.h"

namespace vn::commands {

void InitCmd(InitEnv& env) {
  // Replaced by the init command once it lands.
  env.ui.Failed("init is not available in this build");
}

}  // namespace vn::commands
