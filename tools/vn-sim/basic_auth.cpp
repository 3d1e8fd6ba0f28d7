/*
 * Decides whether an Authorization header matches the one configured user. CheckAuthorization
 * handles the Bearer scheme itself and hands everything else to CheckBasicAuth; both leave the
 * final comparison to SameSecret.
 */
#include "vn-sim/basic_auth.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include "core/base64.h"
#include "core/strings.h"

namespace vn::sim {

bool SameSecret(std::string_view a, std::string_view b) {
  unsigned char da[SHA256_DIGEST_LENGTH], db[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(a.data()), a.size(), da);
  SHA256(reinterpret_cast<const unsigned char*>(b.data()), b.size(), db);
  // Both digests are 32 bytes, so a 3-byte and a 40-byte text can be compared over the same
  // length.
  return CRYPTO_memcmp(da, db, sizeof da) == 0;
}

AuthOutcome CheckBasicAuth(std::string_view authorization, const Credentials& expected) {
  std::string_view value = TrimSpace(authorization);
  if (value.empty()) return AuthOutcome::kMissing;
  size_t space = value.find(' ');
  if (space == std::string_view::npos || !EqualFold(value.substr(0, space), "basic"))
    return AuthOutcome::kRejected;
  std::optional<std::string> decoded = Base64Decode(TrimSpace(value.substr(space + 1)));
  if (!decoded || decoded->empty()) return AuthOutcome::kRejected;
  // Compares the joined pair instead of splitting the decoded text, so a password containing ":"
  // needs no special handling.
  return SameSecret(*decoded, expected.user + ":" + expected.password) ? AuthOutcome::kAccepted
                                                                       : AuthOutcome::kRejected;
}

AuthOutcome CheckAuthorization(std::string_view authorization, const Credentials& expected) {
  std::string_view value = TrimSpace(authorization);
  size_t space = value.find(' ');
  // The fallback gets the untouched header, so an empty one still comes out as kMissing and not as
  // kRejected.
  if (space == std::string_view::npos || !EqualFold(value.substr(0, space), "bearer"))
    return CheckBasicAuth(authorization, expected);
  std::string_view token = TrimSpace(value.substr(space + 1));
  return !token.empty() && SameSecret(token, expected.password) ? AuthOutcome::kAccepted
                                                                : AuthOutcome::kRejected;
}

}  // namespace vn::sim
