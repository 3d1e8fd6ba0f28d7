#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace vn::i18n {

/// One catalog message: id and translation.
using CatalogEntry = std::pair<std::string, std::string>;

/// Parses a catalog file (at build time): a JSON array of objects with the text members "id" and
/// "translation" (other members are ignored). Entries keep the order of the file.
Result<std::vector<CatalogEntry>> ParseCatalog(std::string_view json);

}  // namespace vn::i18n
