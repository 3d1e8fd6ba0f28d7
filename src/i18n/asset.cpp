#include "i18n/asset.h"

#include <zlib.h>

#include <algorithm>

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

// Inflates a raw deflate stream into a buffer of its known size, in one call.
Result<std::string> Inflate(const EmbeddedAsset& asset) {
  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) return Fail("flate: cannot initialise decompression");
  std::string out(asset.raw_size, '\0');
  zs.next_in = const_cast<Bytef*>(asset.data);
  zs.avail_in = static_cast<uInt>(asset.size);
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  bool whole = rc == Z_STREAM_END && zs.total_out == asset.raw_size;
  inflateEnd(&zs);
  if (whole) return out;
  // Input used up before the end of the stream: it was cut short. The texts follow the
  // wording users of the catalogs know.
  if (rc == Z_BUF_ERROR && zs.avail_in == 0) return Fail("unexpected EOF");
  return Fail("flate: corrupt input");
}

}  // namespace

Result<std::string> FindAsset(const EmbeddedAsset* table, std::string_view name) {
  const EmbeddedAsset* asset = Lookup(table, name);
  if (asset == nullptr) return Fail(Sprintf("Asset %s not found", {name}));
  auto bytes = Inflate(*asset);
  if (!bytes) {
    std::string read_error = Sprintf("Read %q: %v", {name, bytes.error()});
    return Fail(Sprintf("Asset %s can't read by error: %v", {name, read_error}));
  }
  return bytes;
}

Result<std::string> Asset(std::string_view name) { return FindAsset(kEmbeddedAssets, name); }

bool HasAsset(std::string_view name) { return Lookup(kEmbeddedAssets, name) != nullptr; }

}  // namespace vn::i18n
