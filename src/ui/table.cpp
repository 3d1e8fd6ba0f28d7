/*
 * Collects rows of text and prints them as aligned columns. Adding a row splits its cells at line
 * breaks, packs the text into chunks and records each length and display width in matching order.
 * Print walks sizes, cells and chunks in step, pads by width and then drops the rows. Column
 * widths and the header flag outlive Print, so batches line up with each other only if Measure has
 * seen all rows beforehand.
 */
#include "ui/table.h"

#include <algorithm>

#include "ui/colors.h"
#include "ui/display_width.h"

namespace vn::ui {

namespace {

constexpr std::string_view kGap = "   ";
// Print hands its buffer to the stream once it reaches this size, so the whole table is never
// built in one string.
constexpr std::size_t kFlushSize = 64 * 1024;
constexpr std::size_t kChunkSize = 64 * 1024;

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

// Widths start at 0; the headers' own widths join in at the first Print.
Table::Table(std::ostream& out, std::vector<std::string> headers)
    : out_(&out), headers_(std::move(headers)), widths_(headers_.size(), 0) {}

void Table::Add(std::initializer_list<std::string_view> cells) { AddCells(cells); }
void Table::Add(std::span<const std::string> cells) { AddCells(cells); }
void Table::Add(std::span<const std::string_view> cells) { AddCells(cells); }

// The tallest cell sets the number of physical rows: "a\nb" beside "x" gives the rows "a", "x" and
// "b", "". The shorter cell is filled with empty lines so that later columns keep their place.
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
    row_sizes_.push_back(static_cast<uint32_t>(column));
  }
}

void Table::Measure(std::initializer_list<std::string_view> cells) {
  std::size_t column = 0;
  for (std::string_view cell : cells) {
    // Cells beyond the headers have no width to track.
    if (column >= widths_.size()) break;
    // A cell's lines are measured one by one, as Add lays them out.
    for (std::size_t start = 0;;) {
      std::size_t brk = cell.find('\n', start);
      // On the last line `brk` is npos and the count is huge; substr cuts it to the end of the
      // cell.
      widths_[column] = std::max(widths_[column], DisplayWidth(cell.substr(start, brk - start)));
      if (brk == std::string_view::npos) break;
      start = brk + 1;
    }
    ++column;
  }
}

// A text goes whole into the current chunk, or into a new one when it does not fit there; the
// reader below follows the same rule.
void Table::Store(std::string_view text) {
  // Empty text must not open a chunk, since the reader does not move for size 0.
  if (text.empty()) return;
  // If 10 bytes are needed and 6 are free, those 6 stay unused and a new chunk starts. Text longer
  // than kChunkSize gets a chunk of its own length.
  if (chunks_.empty() || chunks_.back().size - chunk_used_ < text.size()) {
    std::size_t size = std::max(kChunkSize, text.size());
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<char[]>(size), size});
    chunk_used_ = 0;
  }
  std::copy(text.begin(), text.end(), chunks_.back().data.get() + chunk_used_);
  chunk_used_ += text.size();
}

// Sizes must be asked for in the order the texts were stored, and the chunks must not change
// meanwhile: the views returned point into them.
class Table::ChunkReader {
 public:
  explicit ChunkReader(const std::vector<Chunk>& chunks) : chunks_(chunks) {}
  std::string_view Next(std::size_t size) {
    if (size == 0) return {};
    // Must stay the same test as in Store, or the reader would change chunks at another text than
    // the writer did.
    if (index_ < 0 || chunks_[static_cast<std::size_t>(index_)].size - used_ < size) {
      ++index_;
      used_ = 0;
    }
    std::string_view text(chunks_[static_cast<std::size_t>(index_)].data.get() + used_, size);
    used_ += size;
    return text;
  }

 private:
  const std::vector<Chunk>& chunks_;
  std::ptrdiff_t index_ = -1;
  std::size_t used_ = 0;
};

void Table::AppendCell(std::string_view line, std::size_t column) {
  int width = DisplayWidth(line);
  if (column < widths_.size()) widths_[column] = std::max(widths_[column], width);
  Store(line);
  cells_.push_back(Cell{static_cast<uint32_t>(line.size()), width});
}

// Pads by the width of the plain text, so colour sequences do not count. A cell 5 wide in a column
// 8 wide gets 3 spaces, then the gap.
void Table::WriteCell(std::string& line, std::string_view text, int width,
                      std::size_t column) const {
  if (column == 0) {
    line.append(TableContentHeaderColor(text));
  } else {
    line.append(text);
  }
  // The last header column and cells beyond it get no padding; this also keeps the index inside
  // widths_.
  if (column + 1 < headers_.size()) {
    // The count is unsigned, so a negative difference would become enormous without the max.
    line.append(static_cast<std::size_t>(std::max(0, widths_[column] - width)), ' ');
  }
  line.append(kGap);
}

void Table::Print() {
  std::string buffer;
  buffer.reserve(kFlushSize + 4096);
  if (!header_printed_) {
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      int width = DisplayWidth(headers_[i]);
      // Done before the rows are written, so a header wider than its cells widens them too.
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

  ChunkReader texts(chunks_);
  auto cell = cells_.begin();
  for (uint32_t row_size : row_sizes_) {
    for (std::size_t column = 0; column < row_size; ++column, ++cell) {
      WriteCell(buffer, texts.Next(cell->size), cell->width, column);
    }
    buffer.push_back('\n');
    // Checked after a whole row; the extra 4096 bytes reserved leave room for the row that crosses
    // the limit.
    if (buffer.size() >= kFlushSize) {
      out_->write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
    }
  }
  out_->write(buffer.data(), static_cast<std::streamsize>(buffer.size()));

  // These are cleared together because their entries match by position.
  chunks_.clear();
  chunk_used_ = 0;
  cells_.clear();
  row_sizes_.clear();
}

}  // namespace vn::ui
