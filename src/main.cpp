#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "app/plugin.h"

namespace {

// Memory that cannot be had ends the process with a line that says so and status 1, from
// wherever it was asked for: never an abort with a core dump. Only what is safe in any state
// is done here (the streams' buffers may be what could not grow).
[[noreturn]] void OutOfMemory() {
  constexpr char kText[] = "out of memory\n";
  ssize_t written = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  (void)written;
  ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(OutOfMemory);
  try {
    return vn::app::Main(std::vector<std::string>(argv, argv + argc));
  } catch (const std::bad_alloc&) {
    // An allocation refused without the handler (an impossible array length).
    OutOfMemory();
  }
}
