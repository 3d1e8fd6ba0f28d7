#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vn-sim/api_error.h"

namespace vn::sim {

/// Parses a request body that must hold one JSON object; anything else is refused (400) with a
/// message that says what is wrong.
ApiResult<nlohmann::json> ParseObjectBody(std::string_view body);

/// Typed members of a request object (`where` names the object in messages, e.g. "the body").
/// An absent or null member gives nullopt; a member of another type is refused (400).
ApiResult<std::optional<long long>> IntMember(const nlohmann::json& object, const std::string& name,
                                              std::string_view where = "the request body");
ApiResult<std::optional<std::string>> StringMember(const nlohmann::json& object,
                                                   const std::string& name,
                                                   std::string_view where = "the request body");
ApiResult<std::optional<bool>> BoolMember(const nlohmann::json& object, const std::string& name,
                                          std::string_view where = "the request body");
/// An array member; nullptr when absent or null.
ApiResult<const nlohmann::json*> ArrayMember(const nlohmann::json& object, const std::string& name,
                                             std::string_view where = "the request body");

}  // namespace vn::sim
