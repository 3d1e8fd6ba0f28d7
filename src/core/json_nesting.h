#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vn {

/// The deepest nesting of arrays and objects the program accepts in JSON or YAML it did not write
/// itself (configuration files, answers read as YAML). Deeper documents would exhaust the stack
/// of the code that copies, compares, converts and writes them; real ones nest a few levels.
inline constexpr int kMaxNestingDepth = 1000;

/// A place in a text, both counted from 1; the column counts UTF-8 characters.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

/// The position of the byte at `offset` (the end of the text when `offset` is past it).
TextPosition PositionAt(std::string_view text, std::size_t offset);

/// The offset of the first "[" or "{" of `json` (outside strings) that opens level `limit` + 1,
/// or nothing when the text never nests that deep. The text need not be valid JSON.
std::optional<std::size_t> JsonNestingBeyond(std::string_view json, int limit = kMaxNestingDepth);

}  // namespace vn
