#pragma once

#include <cstddef>

namespace vn::i18n {

/// One compressed resource carried in the binary (raw deflate; `raw_size` bytes once inflated).
struct EmbeddedAsset {
  const char* name;
  const unsigned char* data;
  std::size_t size;
  std::size_t raw_size;
};

/// All embedded resources, ended by an entry whose name is null (generated at build time): the
/// message catalogs as compiled tables (see CatalogTable).
extern const EmbeddedAsset kEmbeddedAssets[];

}  // namespace vn::i18n
