#include "i18n/asset.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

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

// Inflates a gzip stream; the error texts follow the wording users of the catalogs know.
Result<std::string> Gunzip(const unsigned char* data, std::size_t size) {
  if (size < 2 || data[0] != 0x1f || data[1] != 0x8b) return Fail("gzip: invalid header");
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 16) != Z_OK) return Fail("gzip: cannot initialise decompression");
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  std::string out;
  // The gzip trailer ends with the size of the original, so the output grows only once.
  uint32_t original_size = 0;
  if (size >= 18) {
    original_size = data[size - 4] | data[size - 3] << 8 | data[size - 2] << 16 |
                    static_cast<uint32_t>(data[size - 1]) << 24;
  }
  out.reserve(std::min<uint32_t>(original_size, 64u << 20));
  char buffer[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof(buffer);
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buffer, sizeof(buffer) - zs.avail_out);
    // No progress with all input used up: the stream was cut short.
    if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
      rc = Z_BUF_ERROR;
      break;
    }
  }
  std::string message = zs.msg != nullptr ? zs.msg : "";
  inflateEnd(&zs);
  if (rc == Z_STREAM_END) return out;
  if (rc == Z_BUF_ERROR) return Fail("unexpected EOF");
  if (message == "incorrect data check" || message == "incorrect length check") {
    return Fail("gzip: invalid checksum");
  }
  return Fail("flate: corrupt input");
}

}  // namespace

Result<std::string> FindAsset(const EmbeddedAsset* table, std::string_view name) {
  const EmbeddedAsset* asset = Lookup(table, name);
  if (asset == nullptr) return Fail(Sprintf("Asset %s not found", {name}));
  auto bytes = Gunzip(asset->data, asset->size);
  if (!bytes) {
    std::string read_error = Sprintf("Read %q: %v", {name, bytes.error()});
    return Fail(Sprintf("Asset %s can't read by error: %v", {name, read_error}));
  }
  return bytes;
}

Result<std::string> Asset(std::string_view name) { return FindAsset(kEmbeddedAssets, name); }

bool HasAsset(std::string_view name) { return Lookup(kEmbeddedAssets, name) != nullptr; }

}  // namespace vn::i18n
