/*
 * Lays out text in columns and writes it through one buffer. Adding a row splits it into physical
 * rows, packs them into chunks with their measured widths and raises widths_; Print reads the
 * chunks back in the same layout, pads by those widths and drops the rows. Padding is decided only
 * in Print, so a row can influence the layout only if it is added or measured before then. Cells
 * beyond the number of headers are kept and printed, but not aligned.
 */
#include "ui/table.h"

#include <algorithm>
#include <cstring>

#include "ui/colors.h"
#include "ui/display_width.h"

namespace vn::ui {

namespace {

// Follows each cell, the last of a row included, so every request for buffer room has to count it.
constexpr std::string_view kGap = "   ";
constexpr std::size_t kFlushSize = 64 * 1024;
constexpr std::size_t kChunkSize = 256 * 1024;
// The byte count and the display width that precede each cell's bytes in a chunk.
constexpr std::size_t kCellHead = 2 * sizeof(uint32_t);

// Line `k` of `cell` (split at line breaks), or empty when the cell has fewer lines.
std::string_view LineOf(std::string_view cell, std::size_t k) {
  // With "a\nb", k = 1 drops "a" and its break and leaves "b"; k = 2 finds no further break and
  // gives an empty text.
  for (; k > 0; --k) {
    std::size_t brk = cell.find('\n');
    if (brk == std::string_view::npos) return {};
    cell.remove_prefix(brk + 1);
  }
  return cell.substr(0, cell.find('\n'));
}

// Whether 8 bytes are all printable ASCII (0x20 to 0x7e): none below 0x20, none from 0x7f.
bool PrintableWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  // A byte below 0x20 ends with its high bit set: 0x1f - 0x20 wraps to 0xff. `& ~word` leaves out
  // bytes that had the bit before, which the next line catches. A borrow may mark the neighbouring
  // byte too, but only in a word that has already failed.
  uint64_t below = (word - 0x20 * kOnes) & ~word & kHigh;
  // Adding one turns 0x7f into 0x80. `| word` catches bytes from 0x80 up, including 0xff, whose
  // own sum wraps to zero.
  uint64_t above = ((word + kOnes) | word) & kHigh;
  return (below | above) == 0;
}

// Whether a text is printable ASCII only (no line break either), looked at 8 bytes at a time.
bool PrintableAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    // memcpy allows a read from any address, and byte order does not matter because each byte gets
    // the same test.
    std::memcpy(&word, text.data() + i, sizeof word);
    if (!PrintableWord(word)) return false;
  }
  for (; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

// The display width of one line of a cell: its length for printable ASCII, the common case.
int LineWidth(std::string_view text) {
  return PrintableAscii(text) ? static_cast<int>(text.size()) : DisplayWidth(text);
}

// Cells are packed without padding, so `at` may be unaligned for a uint32_t; memcpy copes with
// that.
void PutWord(char*& at, uint32_t value) {
  std::memcpy(at, &value, sizeof value);
  at += sizeof value;
}

// Calls must follow the order in which PutWord wrote: the cell count, then size and width ahead of
// each cell's bytes.
uint32_t GetWord(const char*& at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

}  // namespace

Table::Table(std::ostream& out, std::vector<std::string> headers)
    : out_(&out), headers_(std::move(headers)), widths_(headers_.size(), 0) {}

void Table::Add(std::initializer_list<std::string_view> cells) { AddCells(cells); }
void Table::Add(std::span<const std::string> cells) { AddCells(cells); }
void Table::Add(std::span<const std::string_view> cells) { AddCells(cells); }

// Opens a new chunk when the last one cannot take `bytes`, so a physical row lies within one
// chunk; a row above 256 KiB gets a chunk of its own size. `used` is not moved here: the caller
// adds what it wrote before reserving again.
char* Table::Reserve(std::size_t bytes) {
  if (chunks_.empty() || chunks_.back().size - chunks_.back().used < bytes) {
    std::size_t size = std::max(kChunkSize, bytes);
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<char[]>(size), size, 0});
  }
  Chunk& chunk = chunks_.back();
  return chunk.data.get() + chunk.used;
}

template <typename Cells>
void Table::AddCells(const Cells& cells) {
  // Exact for a plain row: "ab" and "cde" take 4 + (8 + 2) + (8 + 3) = 25 bytes.
  std::size_t bytes = sizeof(uint32_t);
  bool plain = true;
  for (std::string_view cell : cells) {
    bytes += kCellHead + cell.size();
    plain = plain && PrintableAscii(cell);
  }
  if (plain) {
    // The common case: one line of printable ASCII in every cell, as wide as it is long.
    char* start = Reserve(bytes);
    char* at = start;
    PutWord(at, static_cast<uint32_t>(cells.size()));
    std::size_t column = 0;
    for (std::string_view cell : cells) {
      auto width = static_cast<int>(cell.size());
      // A cell past the last header has no width to raise, but is stored all the same.
      if (column < widths_.size()) widths_[column] = std::max(widths_[column], width);
      PutWord(at, static_cast<uint32_t>(cell.size()));
      PutWord(at, static_cast<uint32_t>(width));
      // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
      if (!cell.empty()) std::memcpy(at, cell.data(), cell.size());
      at += cell.size();
      ++column;
    }
    chunks_.back().used += static_cast<std::size_t>(at - start);
    return;
  }
  // The cell with the most lines sets the number of physical rows, and shorter cells are filled up
  // with empty ones: {"a\nbc", "x"} becomes "a", "x" and then "bc", "".
  std::size_t lines = 1;
  for (std::string_view cell : cells) {
    if (cell.find('\n') == std::string_view::npos) continue;
    lines =
        std::max(lines, static_cast<std::size_t>(std::count(cell.begin(), cell.end(), '\n')) + 1);
  }
  // A physical row never holds more than its cells' bytes.
  for (std::size_t k = 0; k < lines; ++k) {
    char* start = Reserve(bytes);
    char* at = start;
    PutWord(at, static_cast<uint32_t>(cells.size()));
    std::size_t column = 0;
    for (std::string_view cell : cells) {
      std::string_view line = lines == 1 ? cell : LineOf(cell, k);
      int width = LineWidth(line);
      if (column < widths_.size()) widths_[column] = std::max(widths_[column], width);
      PutWord(at, static_cast<uint32_t>(line.size()));
      PutWord(at, static_cast<uint32_t>(width));
      if (!line.empty()) std::memcpy(at, line.data(), line.size());
      at += line.size();
      ++column;
    }
    chunks_.back().used += static_cast<std::size_t>(at - start);
  }
}

void Table::Measure(std::initializer_list<std::string_view> cells) {
  std::size_t column = 0;
  for (std::string_view cell : cells) {
    if (column >= widths_.size()) break;
    // A cell's lines are measured one by one, as Add lays them out.
    for (std::size_t start = 0;;) {
      std::size_t brk = cell.find('\n', start);
      // Without a further break `brk - start` is far too large, and substr cuts it to the rest of
      // the cell.
      widths_[column] = std::max(widths_[column], LineWidth(cell.substr(start, brk - start)));
      if (brk == std::string_view::npos) break;
      start = brk + 1;
    }
    ++column;
  }
}

// Writes a cell and what follows it into buffer[used...], which has room for it.
void Table::Write(std::string& buffer, std::size_t& used, std::string_view text, int width,
                  std::size_t column) const {
  // `text` may carry colour codes, so the padding comes from `width`, the columns it takes on
  // screen: 3 in a column of 8 gives 5 spaces plus the gap. The last header column and any beyond
  // it get the gap alone, which also keeps the index into widths_ in range.
  std::size_t pad = column + 1 < headers_.size()
                        ? static_cast<std::size_t>(std::max(0, widths_[column] - width))
                        : 0;
  char* at = buffer.data() + used;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at += text.size();
  std::memset(at, ' ', pad + kGap.size());
  used += text.size() + pad + kGap.size();
}

void Table::Print() {
  std::string buffer;
  std::size_t used = 0;
  auto flush = [&] {
    out_->write(buffer.data(), static_cast<std::streamsize>(used));
    used = 0;
  };
  // Room for `bytes` more, writing out what the buffer holds first when it would not fit.
  auto room = [&](std::size_t bytes) {
    if (used + bytes <= buffer.size()) return;
    flush();
    // A piece larger than the whole buffer makes it grow; the flush has just emptied it.
    if (bytes > buffer.size()) buffer.resize(bytes);
  };
  const bool color_first = ColorsOn();
  auto cell = [&](std::string_view text, int width, std::size_t column) {
    // Padding never exceeds the column's width, so text, width and gap together are enough room
    // for Write, which does not check.
    std::size_t widest = column < widths_.size() ? static_cast<std::size_t>(widths_[column]) : 0;
    if (column == 0 && color_first) {
      std::string colored = TableContentHeaderColor(text);
      room(colored.size() + widest + kGap.size());
      Write(buffer, used, colored, width, column);
    } else {
      room(text.size() + widest + kGap.size());
      Write(buffer, used, text, width, column);
    }
  };
  buffer.resize(kFlushSize + 4096);
  if (!header_printed_) {
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      // Header widths join in here, before the header line is padded, so a column is at least as
      // wide as its title.
      widths_[i] = std::max(widths_[i], DisplayWidth(headers_[i]));
    }
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      std::string header = HeaderColor(headers_[i]);
      room(header.size() + static_cast<std::size_t>(widths_[i]) + kGap.size());
      Write(buffer, used, header, DisplayWidth(headers_[i]), i);
    }
    room(1);
    buffer[used++] = '\n';
    header_printed_ = true;
  }

  for (const Chunk& chunk : chunks_) {
    const char* at = chunk.data.get();
    const char* end = at + chunk.used;
    // Mirrors the layout AddCells writes. `used` stands at the end of a row, so the loop ends
    // there as well.
    while (at < end) {
      uint32_t cells = GetWord(at);
      for (std::size_t column = 0; column < cells; ++column) {
        uint32_t size = GetWord(at);
        auto width = static_cast<int>(GetWord(at));
        cell(std::string_view(at, size), width, column);
        at += size;
      }
      room(1);
      buffer[used++] = '\n';
      if (used >= kFlushSize) flush();
    }
  }
  flush();
  // widths_ stays, so a later batch lines up with this one unless it brings wider cells.
  chunks_.clear();
}

}  // namespace vn::ui
