#pragma once

#include <string>
#include <string_view>

namespace vn::sim {

/// The one user the simulated admin API accepts.
struct Credentials {
  std::string user;
  std::string password;
};

enum class AuthOutcome { kAccepted, kMissing, kRejected };

/// Checks an `Authorization` header value against HTTP Basic credentials; an empty or absent
/// header is kMissing, any other scheme or a wrong pair kRejected. The comparison takes the same
/// time wherever the texts differ.
AuthOutcome CheckBasicAuth(std::string_view authorization, const Credentials& expected);

/// As CheckBasicAuth, and also accepts a Bearer token equal to the password: a device-login
/// client (whose stored access token is that password) can then be tried against the simulator.
AuthOutcome CheckAuthorization(std::string_view authorization, const Credentials& expected);

}  // namespace vn::sim
