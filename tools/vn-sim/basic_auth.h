#pragma once

#include <string>
#include <string_view>

namespace vn::sim {

/// The one user the simulated admin API accepts.
struct Credentials {
  std::string user;
  std::string password;
};

/// Whether two secrets are equal, compared through their digests so that the time taken tells
/// neither where nor whether their lengths differ.
bool SameSecret(std::string_view a, std::string_view b);

enum class AuthOutcome { kAccepted, kMissing, kRejected };

/// Checks an `Authorization` header value against HTTP Basic credentials; an empty or absent
/// header is kMissing, any other scheme or a wrong pair kRejected. The comparison takes the same
/// time wherever the texts differ.
AuthOutcome CheckBasicAuth(std::string_view authorization, const Credentials& expected);

/// As CheckBasicAuth, and also accepts a Bearer token equal to the password: a device-login
/// client (whose stored access token is that password) can then be tried against the simulator.
AuthOutcome CheckAuthorization(std::string_view authorization, const Credentials& expected);

}  // namespace vn::sim
