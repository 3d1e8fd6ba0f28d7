#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace vn::sim {

/// One entry of a zip archive: its name and its bytes.
using ZipEntry = std::pair<std::string, std::string>;

/// A zip archive holding `entries` in this order, stored uncompressed unless `deflate`.
Result<std::string> MakeZip(const std::vector<ZipEntry>& entries, bool deflate = true);
/// Every entry of a zip archive, in its directory order.
Result<std::vector<ZipEntry>> ReadZip(const std::string& archive);

}  // namespace vn::sim
