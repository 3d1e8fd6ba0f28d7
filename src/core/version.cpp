/*
 * Builds the version and agent texts once each, on first call, and returns references to those
 * static strings; the build identifier is "dev" unless the build defines it.
 */
#include "core/version.h"

#ifndef VN_DEV_BUILD
#define VN_DEV_BUILD "dev"
#endif

namespace vn {

const char* DevBuild() { return VN_DEV_BUILD; }

const std::string& VersionText() {
  static const std::string text = std::to_string(kVersionMajor) + "." +
                                  std::to_string(kVersionMinor) + "." +
                                  std::to_string(kVersionBuild) + " (" + VN_DEV_BUILD + ")";
  return text;
}

const std::string& AgentText() {
  static const std::string text = "Nimbra CLI varnis plugin " + VersionText();
  return text;
}

}  // namespace vn
