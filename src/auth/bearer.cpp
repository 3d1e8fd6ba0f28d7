/*
 * Builds the one-entry header that carries an access token.
 */
#include "auth/bearer.h"

#include <string>

namespace vn::auth {

rest::Header BearerAuthZHeader(std::string_view token) {
  return rest::Header{{"Authorization", {"Bearer " + std::string(token)}}};
}

}  // namespace vn::auth
