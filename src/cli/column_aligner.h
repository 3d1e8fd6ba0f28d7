#pragma once

#include <string>
#include <string_view>

namespace vn::cli {

/// Lines up tab-separated cells: within a block of consecutive lines that all have a cell in a
/// column, the column is as wide as its widest cell plus `padding` (at least `min_width`),
/// padded with spaces. The text after a line's last tab belongs to no column. Widths count
/// code points.
std::string AlignColumns(std::string_view text, int min_width = 1, int padding = 2);

}  // namespace vn::cli
