/*
 * Both functions scan the raw bytes once and parse nothing, so they also work on malformed text;
 * an offset found by the nesting scan can be handed to the position scan for an error message.
 */
#include "core/json_nesting.h"

#include "core/utf8.h"

namespace vn {

TextPosition PositionAt(std::string_view text, std::size_t offset) {
  TextPosition position;
  std::size_t end = offset < text.size() ? offset : text.size();
  for (std::size_t i = 0; i < end; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++position.line;
      position.column = 1;
    } else if (!IsUtf8Continuation(c)) {
      ++position.column;
    }
  }
  return position;
}

std::optional<std::size_t> JsonNestingBeyond(std::string_view json, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped byte, so the quote in \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closer at level 0 is ignored, keeping the depth from going negative.
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace vn
