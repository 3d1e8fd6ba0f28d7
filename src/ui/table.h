#pragma once

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vn::ui {

/// A column-aligned table: rows are added, then printed (header once, first cell of each row
/// highlighted); it can be filled and printed again with the widths it has grown to.
class Table {
 public:
  Table(std::ostream& out, std::vector<std::string> headers);

  /// Appends a row; a cell holding line breaks spreads over several physical rows.
  void Add(std::initializer_list<std::string_view> cells);
  void Add(std::span<const std::string> cells);
  void Add(std::span<const std::string_view> cells);

  /// Writes the header (first time only) and the rows added since the last Print, then forgets
  /// those rows. Column widths only grow.
  void Print();

 private:
  struct Cell {
    std::size_t end;  // end offset of the cell's text in text_
    int width;        // display width, measured once when added
  };

  template <typename Cells>
  void AddCells(const Cells& cells);
  void AppendCell(std::string_view line, std::size_t column);
  void WriteCell(std::string& line, std::string_view text, int width, std::size_t column,
                 bool first) const;

  std::ostream* out_;
  std::vector<std::string> headers_;
  std::vector<int> widths_;
  bool header_printed_ = false;
  // Rows are kept flat (all cell texts in one buffer) so a large table costs a few allocations.
  std::string text_;
  std::vector<Cell> cells_;
  std::vector<std::size_t> row_ends_;  // end index in cells_ of each physical row
};

}  // namespace vn::ui
