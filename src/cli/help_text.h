#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace vn::cli {

/// A text shown in help (a usage or a description): given as it is, or made by a function the
/// first time it is read. An application carries hundreds of translated texts that most runs
/// (completion, the version, a command) never print; deferred, they cost nothing then.
/// Not safe to read from several tasks at once.
class HelpText {
 public:
  HelpText() = default;
  HelpText(std::string text) : text_(std::move(text)) {}
  HelpText(const char* text) : text_(text) {}

  /// A text made by `make` when it is first read.
  static HelpText Deferred(std::function<std::string()> make) {
    HelpText text;
    text.make_ = std::move(make);
    return text;
  }

  const std::string& str() const {
    if (make_) {
      text_ = make_();
      make_ = nullptr;
    }
    return text_;
  }
  operator const std::string&() const { return str(); }
  bool empty() const { return str().empty(); }

  friend bool operator==(const HelpText& a, std::string_view b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& out, const HelpText& text) {
    return out << text.str();
  }

 private:
  mutable std::string text_;
  mutable std::function<std::string()> make_;
};

}  // namespace vn::cli
