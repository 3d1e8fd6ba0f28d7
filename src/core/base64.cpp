#include "core/base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace vn {

namespace {

// OpenSSL takes lengths as int: long texts go through in pieces (a multiple of 3 bytes when
// encoding, so that no padding lands inside the text).
constexpr size_t kEncodePiece = size_t{3} << 20;
constexpr size_t kDecodePiece = size_t{4} << 20;

struct EncodeContextDeleter {
  void operator()(EVP_ENCODE_CTX* context) const { EVP_ENCODE_CTX_free(context); }
};

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string Base64Encode(std::string_view data) {
  std::string out((data.size() + 2) / 3 * 4 + 1, '\0');
  size_t written = 0;
  for (size_t at = 0; at < data.size(); at += kEncodePiece) {
    std::string_view piece = data.substr(at, kEncodePiece);
    written +=
        static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                            Bytes(piece), static_cast<int>(piece.size())));
  }
  out.resize(written);
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  // OpenSSL's decoder also skips white space and stops at "-"; the standard form has neither.
  static constexpr std::string_view kCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
  if (text.size() % 4 != 0 || text.find_first_not_of(kCharacters) != std::string_view::npos) {
    return std::nullopt;
  }
  std::unique_ptr<EVP_ENCODE_CTX, EncodeContextDeleter> context(EVP_ENCODE_CTX_new());
  if (!context) return std::nullopt;
  EVP_DecodeInit(context.get());
  std::string out(text.size() / 4 * 3, '\0');
  auto* target = reinterpret_cast<unsigned char*>(out.data());
  size_t written = 0;
  for (size_t at = 0; at < text.size(); at += kDecodePiece) {
    std::string_view piece = text.substr(at, kDecodePiece);
    int n = 0;
    // Padding anywhere but at the end fails here.
    if (EVP_DecodeUpdate(context.get(), target + written, &n, Bytes(piece),
                         static_cast<int>(piece.size())) < 0) {
      return std::nullopt;
    }
    written += static_cast<size_t>(n);
  }
  int n = 0;
  if (EVP_DecodeFinal(context.get(), target + written, &n) != 1) return std::nullopt;
  out.resize(written + static_cast<size_t>(n));
  return out;
}

}  // namespace vn
