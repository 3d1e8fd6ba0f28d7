#pragma once

#include "ui/colors.h"

namespace vn::ui {

/// Sets the process-wide colour switch for one test and puts the previous value back.
class ScopedColors {
 public:
  explicit ScopedColors(bool on) : previous_(ColorsOn()) { SetColorsOn(on); }
  ~ScopedColors() { SetColorsOn(previous_); }
  ScopedColors(const ScopedColors&) = delete;
  ScopedColors& operator=(const ScopedColors&) = delete;

 private:
  bool previous_;
};

}  // namespace vn::ui
