#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "cli/flag.h"

namespace vn::cli {

/// A command's flags: given as they are, or made by a function the first time they are read.
/// An application defines hundreds of flags, and a run reads those of one command at most
/// (none for the version, the command list or command-name completion); deferred, the others
/// cost nothing. Not safe to read from several tasks at once.
class FlagList {
 public:
  FlagList() = default;
  FlagList(std::vector<Flag> flags) : flags_(std::move(flags)) {}
  FlagList(std::initializer_list<Flag> flags) : flags_(flags) {}
  /// Flags made by `make` when first read.
  static FlagList Deferred(std::function<std::vector<Flag>()> make) {
    FlagList list;
    list.make_ = std::move(make);
    return list;
  }

  const std::vector<Flag>& get() const {
    if (make_) {
      flags_ = make_();
      make_ = nullptr;
    }
    return flags_;
  }
  operator const std::vector<Flag>&() const { return get(); }
  std::vector<Flag>::const_iterator begin() const { return get().begin(); }
  std::vector<Flag>::const_iterator end() const { return get().end(); }
  std::size_t size() const { return get().size(); }
  bool empty() const { return get().empty(); }
  const Flag& operator[](std::size_t index) const { return get()[index]; }
  const Flag& front() const { return get().front(); }
  const Flag& back() const { return get().back(); }

 private:
  mutable std::vector<Flag> flags_;
  mutable std::function<std::vector<Flag>()> make_;
};

}  // namespace vn::cli
