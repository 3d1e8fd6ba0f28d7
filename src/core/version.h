#pragma once

#include <string>

namespace vn {

/// The plug-in's own version.
inline constexpr long long kVersionMajor = 12, kVersionMinor = 2, kVersionBuild = 0;

/// The build identifier set at build time.
const char* DevBuild();
/// "12.2.0 (<build>)": the application's version text.
const std::string& VersionText();
/// "Nimbra CLI varnis plugin " followed by the version text: the User-Agent of every request.
const std::string& AgentText();

}  // namespace vn
