#pragma once

#include <string_view>

namespace vn::cli {

/// The number of UTF-8 code points in `text`: the width help layout counts per character.
inline int CodePoints(std::string_view text) {
  int count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace vn::cli
