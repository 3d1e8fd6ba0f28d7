#pragma once

#include <cstddef>
#include <cstdint>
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
  // Rows wait for Print packed in chunks that never move what they hold: a physical row is its
  // cell count, then each cell's byte count, display width and bytes. A table of many thousand
  // rows then costs neither copies on growth nor an allocation per cell, and its widths are
  // measured once, as the rows come.
  struct Chunk {
    std::unique_ptr<char[]> data;
    std::size_t size;
    std::size_t used;
  };

  template <typename Cells>
  void AddCells(const Cells& cells);
  // Room for `bytes` more in the last chunk.
  char* Reserve(std::size_t bytes);
  void Write(std::string& buffer, std::size_t& used, std::string_view text, int width,
             std::size_t column) const;

  std::ostream* out_;
  std::vector<std::string> headers_;
  std::vector<int> widths_;
  bool header_printed_ = false;
  std::vector<Chunk> chunks_;
};

}  // namespace vn::ui
