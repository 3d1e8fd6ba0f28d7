/*
 * Turns request bodies into JSON objects and reads typed members from them, with a 400 refusal for
 * input that does not fit. ParseObjectBody comes first and checks for emptiness, depth, syntax and
 * object type in that order. The member readers then share one lookup, which treats null like
 * absent, and one wording for type errors. Their results have three outcomes: an error, no value,
 * or a value.
 */
#include "vn-sim/body.h"

namespace vn::sim {

namespace {

// No request body of the admin API nests deeper than a few levels; refusing deep nesting up
// front keeps hostile bodies from costing stack or time.
constexpr int kMaxDepth = 32;

// Counts open brackets outside strings and leaves syntax to the parser. 32 nested arrays pass; the
// 33rd opening bracket ends the scan.
bool TooDeep(std::string_view body) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (in_string) {
      // Skips the escaped character, so an escaped quote does not end the string and brackets
      // after it are still taken as text.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

// Text without the bracketed prefix comes back unchanged.
std::string WithoutLibraryPrefix(std::string text) {
  // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find("] ");
    if (close != std::string::npos) text.erase(0, close + 2);
  }
  return text;
}

// The result points into object, so it is valid only while object lives and is not modified.
const nlohmann::json* Member(const nlohmann::json& object, const std::string& name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::unexpected<ApiError> WrongType(const std::string& name, std::string_view where,
                                    std::string_view type) {
  return Refuse(400, "The member '" + name + "' of " + std::string(where) + " must be " +
                         std::string(type) + ".");
}

}  // namespace

ApiResult<nlohmann::json> ParseObjectBody(std::string_view body) {
  // Catches bodies of nothing but JSON whitespace, which would otherwise be reported as a syntax
  // error.
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return Refuse(400, "The request body is empty; a JSON object is required.");
  if (TooDeep(body)) return Refuse(400, "The request body is nested too deeply.");
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception& e) {
    return Refuse(400, "The request body is not valid JSON: " + WithoutLibraryPrefix(e.what()));
  }
  // Texts such as [1] or 5 are valid JSON and get this far, but the member readers need an object.
  if (!parsed.is_object()) return Refuse(400, "The request body must be a JSON object.");
  return parsed;
}

ApiResult<std::optional<long long>> IntMember(const nlohmann::json& object, const std::string& name,
                                              std::string_view where) {
  const nlohmann::json* member = Member(object, name);
  if (!member) return std::optional<long long>();
  // True for signed and unsigned integers but not for floating-point numbers, so 5.0 is refused
  // although its value is whole.
  if (member->is_number_integer()) {
    // The parser stores non-negative integers as unsigned. 9223372036854775808, one above the
    // signed maximum, would turn negative in the conversion below, so it is refused here.
    if (member->is_number_unsigned() &&
        member->get<unsigned long long>() > static_cast<unsigned long long>(INT64_MAX))
      return WrongType(name, where, "a whole number in the 64-bit range");
    return std::optional<long long>(member->get<long long>());
  }
  return WrongType(name, where, "a whole number");
}

ApiResult<std::optional<std::string>> StringMember(const nlohmann::json& object,
                                                   const std::string& name,
                                                   std::string_view where) {
  const nlohmann::json* member = Member(object, name);
  if (!member) return std::optional<std::string>();
  // An empty text counts as present and is returned as a value, unlike null.
  if (member->is_string()) return std::optional<std::string>(member->get<std::string>());
  return WrongType(name, where, "a text");
}

ApiResult<std::optional<bool>> BoolMember(const nlohmann::json& object, const std::string& name,
                                          std::string_view where) {
  const nlohmann::json* member = Member(object, name);
  if (!member) return std::optional<bool>();
  // There is no conversion: the number 1 or the text "true" is refused.
  if (member->is_boolean()) return std::optional<bool>(member->get<bool>());
  return WrongType(name, where, "true or false");
}

ApiResult<const nlohmann::json*> ArrayMember(const nlohmann::json& object, const std::string& name,
                                             std::string_view where) {
  const nlohmann::json* member = Member(object, name);
  if (!member) return static_cast<const nlohmann::json*>(nullptr);
  // The array is not copied, so the caller must keep object alive while using the pointer. An
  // empty array gives a non-null pointer and so differs from an absent one.
  if (member->is_array()) return member;
  return WrongType(name, where, "an array");
}

}  // namespace vn::sim
