#pragma once

#include <string>
#include <vector>

#include "core/result.h"

namespace vn::commands {

/// The names of a zip archive's entries, in the archive's directory order. Only the directory is
/// read: no entry is unpacked. libzip is opened on first use, so commands that read no archive
/// never load it; when it is missing the failure says so.
Result<std::vector<std::string>> ZipEntryNames(const std::string& path);

/// Whether libzip can be used: fails with the loader's message when it or a function is missing.
Status LoadZipLibrary();

}  // namespace vn::commands
