#include <ios>
#include <string>
#include <vector>

#include "app/plugin.h"

int main(int argc, char** argv) {
  // All output goes through C++ streams or whole-buffer writes that flush the streams first.
  std::ios::sync_with_stdio(false);
  return vn::app::Main(std::vector<std::string>(argv, argv + argc));
}
