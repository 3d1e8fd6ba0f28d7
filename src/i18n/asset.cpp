/*
 * Finds embedded assets by name, first turning backslashes in the wanted name into slashes. The
 * table is scanned from its start, so it must end with an entry whose name is null.
 */
#include "i18n/asset.h"

#include <algorithm>
#include <string>

#include "i18n/printf.h"

namespace vn::i18n {

namespace {

std::string NormalizeName(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

const EmbeddedAsset* Lookup(const EmbeddedAsset* table, std::string_view name) {
  std::string wanted = NormalizeName(name);
  for (const EmbeddedAsset* a = table; a->name != nullptr; ++a) {
    if (wanted == a->name) return a;
  }
  return nullptr;
}

}  // namespace

Result<std::string_view> FindAsset(const EmbeddedAsset* table, std::string_view name) {
  const EmbeddedAsset* asset = Lookup(table, name);
  if (asset == nullptr) return Fail(Sprintf("Asset %s not found", {name}));
  // The view covers the embedded bytes themselves, without a copy; its length comes from the
  // table, so zero bytes inside do not end it.
  return std::string_view(reinterpret_cast<const char*>(asset->data), asset->size);
}

Result<std::string_view> Asset(std::string_view name) { return FindAsset(kEmbeddedAssets, name); }

bool HasAsset(std::string_view name) { return Lookup(kEmbeddedAssets, name) != nullptr; }

}  // namespace vn::i18n
