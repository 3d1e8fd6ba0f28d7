#pragma once

#include <string_view>

#include "core/result.h"
#include "i18n/embedded_assets.h"

namespace vn::i18n {

/// The bytes of the embedded resource `name` ("\" and "/" both separate folders).
Result<std::string_view> Asset(std::string_view name);

/// Whether the embedded resource `name` exists.
bool HasAsset(std::string_view name);

/// Resource lookup in a given table (ended by a null name), for tests.
Result<std::string_view> FindAsset(const EmbeddedAsset* table, std::string_view name);

}  // namespace vn::i18n
