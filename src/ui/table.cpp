#include "ui/table.h"

#include <algorithm>

#include "ui/colors.h"
#include "ui/display_width.h"

namespace vn::ui {

namespace {

constexpr std::string_view kGap = "   ";
constexpr std::size_t kFlushSize = 64 * 1024;

// Line `k` of `cell` (split at line breaks), or empty when the cell has fewer lines.
std::string_view LineOf(std::string_view cell, std::size_t k) {
  for (; k > 0; --k) {
    std::size_t brk = cell.find('\n');
    if (brk == std::string_view::npos) return {};
    cell.remove_prefix(brk + 1);
  }
  return cell.substr(0, cell.find('\n'));
}

}  // namespace

Table::Table(std::ostream& out, std::vector<std::string> headers)
    : out_(&out), headers_(std::move(headers)), widths_(headers_.size(), 0) {}

void Table::Add(std::initializer_list<std::string_view> cells) { AddCells(cells); }
void Table::Add(std::span<const std::string> cells) { AddCells(cells); }
void Table::Add(std::span<const std::string_view> cells) { AddCells(cells); }

template <typename Cells>
void Table::AddCells(const Cells& cells) {
  std::size_t lines = 1;
  for (std::string_view cell : cells) {
    lines =
        std::max(lines, static_cast<std::size_t>(std::count(cell.begin(), cell.end(), '\n')) + 1);
  }
  for (std::size_t k = 0; k < lines; ++k) {
    std::size_t column = 0;
    for (std::string_view cell : cells) AppendCell(lines == 1 ? cell : LineOf(cell, k), column++);
    row_ends_.push_back(cells_.size());
  }
}

void Table::AppendCell(std::string_view line, std::size_t column) {
  int width = DisplayWidth(line);
  if (column < widths_.size()) widths_[column] = std::max(widths_[column], width);
  text_.append(line);
  cells_.push_back(Cell{text_.size(), width});
}

void Table::WriteCell(std::string& line, std::string_view text, int width, std::size_t column,
                      bool first) const {
  if (first) {
    line.append(TableContentHeaderColor(text));
  } else {
    line.append(text);
  }
  if (column + 1 < headers_.size()) {
    line.append(static_cast<std::size_t>(std::max(0, widths_[column] - width)), ' ');
  }
  line.append(kGap);
}

void Table::Print() {
  std::string buffer;
  if (!header_printed_) {
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      int width = DisplayWidth(headers_[i]);
      widths_[i] = std::max(widths_[i], width);
      buffer.append(HeaderColor(headers_[i]));
      if (i + 1 < headers_.size()) {
        buffer.append(static_cast<std::size_t>(widths_[i] - width), ' ');
      }
      buffer.append(kGap);
    }
    buffer.push_back('\n');
    header_printed_ = true;
  }

  buffer.reserve(std::min(text_.size() + cells_.size() * 8 + row_ends_.size() * 16, kFlushSize) +
                 1024);
  std::size_t cell = 0;
  std::size_t start = 0;
  for (std::size_t row_end : row_ends_) {
    for (std::size_t column = 0; cell < row_end; ++cell, ++column) {
      std::string_view text(text_.data() + start, cells_[cell].end - start);
      WriteCell(buffer, text, cells_[cell].width, column, column == 0);
      start = cells_[cell].end;
    }
    buffer.push_back('\n');
    if (buffer.size() >= kFlushSize) {
      out_->write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  }
  out_->write(buffer.data(), static_cast<std::streamsize>(buffer.size()));

  text_.clear();
  cells_.clear();
  row_ends_.clear();
}

}  // namespace vn::ui
