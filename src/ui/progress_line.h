#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace vn::ui {

/// One line on a terminal telling how a long transfer goes (bytes so far, the total when known,
/// the rate and, past two seconds, the time left), rewritten in place at most ten times a
/// second and cleared before anything else is written.
class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  /// Draws on `err` only when `draw` (the caller has checked that `err` is a terminal the line
  /// may take); `out` is flushed first, so what the command printed before shows above the line.
  /// `clock` defaults to the steady clock.
  ProgressLine(std::ostream& out, std::ostream& err, bool draw, Clock clock = {});
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  /// The transfer has moved `done` bytes of `total` (0 when unknown): redrawn when the last
  /// drawing is a tenth of a second old.
  void Update(std::uint64_t done, std::uint64_t total);
  /// Removes the line, if one is drawn.
  void Clear();

 private:
  std::ostream& err_;
  bool draw_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_drawn_;
  bool shown_ = false;
};

/// The line's text for `done` bytes of `total` (0: unknown) after `seconds`.
std::string ProgressText(std::uint64_t done, std::uint64_t total, double seconds);

/// A size for people: "512 B", "1.5 KiB", "27.0 MiB", "1.2 GiB".
std::string ByteSize(double bytes);

/// A duration for people: "7 s", "1:05", "1:02:03".
std::string Duration(long long seconds);

/// `text` cut to at most `columns` terminal columns (0: not cut), at a character's boundary.
std::string CutToColumns(const std::string& text, int columns);

}  // namespace vn::ui
