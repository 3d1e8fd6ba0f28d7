#pragma once

#include <string_view>

#include "rest/header.h"

namespace vn::auth {

/// A header set holding only Authorization = "Bearer <token>".
rest::Header BearerAuthZHeader(std::string_view token);

}  // namespace vn::auth
