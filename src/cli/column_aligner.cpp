#include "cli/column_aligner.h"

#include <algorithm>
#include <vector>

#include "cli/code_points.h"

namespace vn::cli {

namespace {

struct Line {
  std::vector<std::string_view> cells;  // the last one is the text after the last tab
  bool ends_with_newline = false;
};

class Aligner {
 public:
  Aligner(std::vector<Line> lines, int min_width, int padding)
      : lines_(std::move(lines)), min_width_(min_width), padding_(padding) {}

  std::string Run(std::size_t text_size) {
    // Padding rarely adds more than a quarter: one buffer, not a run of growing copies.
    out_.reserve(text_size + text_size / 4);
    Format(0, lines_.size(), 0);
    return std::move(out_);
  }

 private:
  bool HasColumn(size_t line, size_t column) const {
    return column + 1 < lines_[line].cells.size();
  }

  // A column block is a run of consecutive lines that all have a cell in `column`; its width
  // is fixed before the columns to its right are laid out, block by block.
  void Format(size_t line0, size_t line1, size_t column) {
    for (size_t line = line0; line < line1; ++line) {
      if (!HasColumn(line, column)) continue;
      WriteLines(line0, line);
      line0 = line;
      int width = min_width_;
      for (; line < line1 && HasColumn(line, column); ++line) {
        width = std::max(width, CodePoints(lines_[line].cells[column]) + padding_);
      }
      widths_.push_back(width);
      Format(line0, line, column + 1);
      widths_.pop_back();
      line0 = line;
      if (line == line1) break;
    }
    WriteLines(line0, line1);
  }

  void WriteLines(size_t line0, size_t line1) {
    for (size_t i = line0; i < line1; ++i) {
      const Line& line = lines_[i];
      for (size_t j = 0; j < line.cells.size(); ++j) {
        out_ += line.cells[j];
        if (j < widths_.size()) out_.append(widths_[j] - CodePoints(line.cells[j]), ' ');
      }
      if (line.ends_with_newline) out_ += '\n';
    }
  }

  std::vector<Line> lines_;
  int min_width_;
  int padding_;
  std::vector<int> widths_;
  std::string out_;
};

}  // namespace

std::string AlignColumns(std::string_view text, int min_width, int padding) {
  std::vector<Line> lines;
  lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    bool newline = end != std::string_view::npos;
    std::string_view content = text.substr(start, newline ? end - start : std::string_view::npos);
    Line line;
    line.ends_with_newline = newline;
    size_t cell_start = 0;
    while (true) {
      size_t tab = content.find('\t', cell_start);
      if (tab == std::string_view::npos) {
        line.cells.push_back(content.substr(cell_start));
        break;
      }
      line.cells.push_back(content.substr(cell_start, tab - cell_start));
      cell_start = tab + 1;
    }
    lines.push_back(std::move(line));
    if (!newline) break;
    start = end + 1;
  }
  return Aligner(std::move(lines), min_width, padding).Run(text.size());
}

}  // namespace vn::cli
