#pragma once

#include <string_view>

#include "core/utf8.h"

namespace vn::cli {

/// The number of code points in `text`: the width help layout counts per character.
inline int CodePoints(std::string_view text) { return static_cast<int>(CountCodePoints(text)); }

}  // namespace vn::cli
