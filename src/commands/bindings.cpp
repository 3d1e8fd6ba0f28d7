#include "commands/bindings.h"

namespace vn::commands {

const std::map<std::string, Operation, std::less<>>& GetCommandActionBindings() {
  // One row per command: name -> family operation.
  static const std::map<std::string, Operation, std::less<>> bindings = {
  };
  return bindings;
}

}  // namespace vn::commands
