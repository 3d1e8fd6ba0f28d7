/*
 * Passes the arguments, program name included, to vn::app::Main and returns its result.
 */
#include <string>
#include <vector>

#include "app/plugin.h"

int main(int argc, char** argv) {
  return vn::app::Main(std::vector<std::string>(argv, argv + argc));
}
