/*
 * Reads a command's primary name and its aliases as one set, matching a candidate exactly and
 * case-sensitively, and builds the two switches that the framework supplies itself.
 */
#include "cli/command.h"

namespace vn::cli {

std::vector<std::string> Command::Names() const {
  std::vector<std::string> names = {name};
  names.insert(names.end(), aliases.begin(), aliases.end());
  return names;
}

bool Command::HasName(std::string_view candidate) const {
  if (candidate == name) return true;
  for (const std::string& alias : aliases) {
    if (candidate == alias) return true;
  }
  return false;
}

Flag HelpFlag() { return Flag::Switch("help, h", "show help"); }

Flag VersionFlag() { return Flag::Switch("version, v", "print the version"); }

}  // namespace vn::cli
