#pragma once

#include <cstddef>

namespace vn::i18n {

/// One resource carried in the binary: `size` bytes at `data`.
struct EmbeddedAsset {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

/// All embedded resources, ended by an entry whose name is null (generated at build time): the
/// message catalogs, packed (see PackedCatalog).
extern const EmbeddedAsset kEmbeddedAssets[];

}  // namespace vn::i18n
