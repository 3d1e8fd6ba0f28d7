#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/result.h"

namespace vn {

/// How WriteJson lays out its text.
struct JsonStyle {
  /// Spaces per nesting level; 0 writes everything on one line without spaces.
  int indent = 0;
};

/// Writes `value` as JSON text in the program's one style: object members in the order the value
/// holds them (sorted for nlohmann::json), "<", ">" and "&" written as \u003c \u003e \u0026,
/// control characters escaped, invalid UTF-8 replaced by U+FFFD, numbers in their shortest form
/// (5.0 as 5), no line break at the end. Fails only for a NaN or infinite number.
Result<std::string> WriteJson(const nlohmann::json& value, JsonStyle style = {});
Result<std::string> WriteJson(const nlohmann::ordered_json& value, JsonStyle style = {});

/// The shortest decimal text that reads back as `value`, never with an exponent (1e21 gives
/// "1000000000000000000000"); for texts built from stored numbers.
std::string PlainDecimal(double value);

}  // namespace vn
