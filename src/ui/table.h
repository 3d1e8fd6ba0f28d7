#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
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

  /// Widens the columns for a row without keeping it: a table too long to hold is measured
  /// row by row first, then added and printed a few rows at a time.
  void Measure(std::initializer_list<std::string_view> cells);

  /// Writes the header (first time only) and the rows added since the last Print, then forgets
  /// those rows. Column widths only grow.
  void Print();

 private:
  struct Cell {
    uint32_t size;  // its text is the next `size` bytes of the chunks
    int32_t width;  // display width, measured once when added
  };
  struct Chunk {
    std::unique_ptr<char[]> data;
    std::size_t size;
  };
  // Reads the cells' texts back in the order they were stored.
  class ChunkReader;

  template <typename Cells>
  void AddCells(const Cells& cells);
  void AppendCell(std::string_view line, std::size_t column);
  void Store(std::string_view text);
  void WriteCell(std::string& line, std::string_view text, int width, std::size_t column) const;

  std::ostream* out_;
  std::vector<std::string> headers_;
  std::vector<int> widths_;
  bool header_printed_ = false;
  // Rows wait for Print in chunked storage that never moves what it holds: a table of many
  // thousand rows then costs neither copies on growth nor an allocation per cell.
  std::vector<Chunk> chunks_;
  std::size_t chunk_used_ = 0;
  std::deque<Cell> cells_;
  std::deque<uint32_t> row_sizes_;  // cells in each physical row
};

}  // namespace vn::ui
