#pragma once

#include <cstddef>
#include <string_view>

namespace vn::ui {

/// Length of the colour sequence (ESC "[" [d[d]] [";" d[d]] then "m", "|" or "K") starting at
/// `text[pos]`, or 0 when none starts there.
std::size_t ColorSequenceLength(std::string_view text, std::size_t pos);

/// Terminal columns taken by UTF-8 `text`: colour sequences take none, East Asian wide
/// characters two, combining marks and control characters none, ambiguous-width characters one.
int DisplayWidth(std::string_view text);

}  // namespace vn::ui
