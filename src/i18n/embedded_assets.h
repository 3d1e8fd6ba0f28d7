#pragma once

#include <cstddef>

namespace vn::i18n {

/// One gzip-compressed file carried in the binary.
struct EmbeddedAsset {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

/// All embedded assets, ended by an entry whose name is null (generated at build time).
extern const EmbeddedAsset kEmbeddedAssets[];

}  // namespace vn::i18n
