#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "i18n/embedded_assets.h"

namespace vn::i18n {

/// The decompressed bytes of the embedded asset `name` ("\" and "/" both separate folders).
Result<std::string> Asset(std::string_view name);

/// Whether the embedded asset `name` exists, without decompressing it.
bool HasAsset(std::string_view name);

/// Asset lookup in a given table (ended by a null name), for tests.
Result<std::string> FindAsset(const EmbeddedAsset* table, std::string_view name);

}  // namespace vn::i18n
