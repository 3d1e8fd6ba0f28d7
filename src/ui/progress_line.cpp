#include "ui/progress_line.h"

#include <cstdio>

#include "core/utf8.h"
#include "i18n/i18n.h"
#include "ui/display_width.h"
#include "ui/process_streams.h"

namespace vn::ui {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// Before this, a rate is too young to say when the transfer ends.
constexpr double kTimeLeftAfterSeconds = 2;

// Back to the start of the line, and the rest of the line erased.
constexpr std::string_view kReturn = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, std::ostream& err, bool draw, Clock clock)
    : err_(err),
      draw_(draw),
      clock_(clock ? std::move(clock) : [] { return std::chrono::steady_clock::now(); }) {
  start_ = clock_();
  last_drawn_ = start_;
  if (draw_) {
    out.flush();
    err_.flush();
  }
}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Update(std::uint64_t done, std::uint64_t total) {
  if (!draw_) return;
  auto now = clock_();
  if (now - last_drawn_ < kRedrawInterval) return;
  last_drawn_ = now;
  double seconds = std::chrono::duration<double>(now - start_).count();
  // One column short of the width: a line that fills it would wrap on some terminals, and the
  // return would then go back to the start of the wrong line.
  int columns = TerminalColumns(err_);
  std::string text =
      CutToColumns(ProgressText(done, total, seconds), columns > 1 ? columns - 1 : 0);
  WriteRaw(err_, std::string(kReturn) + text + std::string(kEraseToEnd));
  err_.flush();
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  WriteRaw(err_, std::string(kReturn) + std::string(kEraseToEnd));
  err_.flush();
  shown_ = false;
}

std::string ProgressText(std::uint64_t done, std::uint64_t total, double seconds) {
  double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string rate_text = ByteSize(rate);
  if (total == 0 || done > total) {
    return T("TRANSFER_PROGRESS",
             {{"Done", ByteSize(static_cast<double>(done))}, {"Rate", rate_text}});
  }
  std::string text =
      T("TRANSFER_PROGRESS_OF_TOTAL", {{"Done", ByteSize(static_cast<double>(done))},
                                       {"Total", ByteSize(static_cast<double>(total))},
                                       {"Percent", std::to_string(done * 100 / total)},
                                       {"Rate", rate_text}});
  if (seconds < kTimeLeftAfterSeconds || rate <= 0) return text;
  // Rounded up by hand: std::ceil would be the one function that loads libm at start-up.
  double exact = static_cast<double>(total - done) / rate;
  auto left = static_cast<long long>(exact);
  if (static_cast<double>(left) < exact) ++left;
  return T("TRANSFER_PROGRESS_TIME_LEFT", {{"Progress", text}, {"Left", Duration(left)}});
}

std::string ByteSize(double bytes) {
  static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  int unit = 0;
  while (bytes >= 1024 && unit + 1 < static_cast<int>(std::size(kUnits))) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  if (unit == 0) {
    std::snprintf(text, sizeof text, "%.0f B", bytes);
  } else {
    std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
  }
  return text;
}

std::string Duration(long long seconds) {
  char text[32];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%lld s", seconds);
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  }
  return text;
}

std::string CutToColumns(const std::string& text, int columns) {
  if (columns <= 0 || DisplayWidth(text) <= columns) return text;
  std::string cut;
  for (size_t i = 0; i < text.size();) {
    size_t length = DecodeUtf8(text, i).length;  // a byte that is no UTF-8 on its own
    std::string next = cut + text.substr(i, length);
    if (DisplayWidth(next) > columns) break;
    cut = std::move(next);
    i += length;
  }
  return cut;
}

}  // namespace vn::ui
