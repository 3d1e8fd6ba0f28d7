#pragma once

#include <string>
#include <string_view>

namespace vn {

/// Makes text safe to show on a terminal: a control character a server slipped into a name or a
/// message (to set the clipboard, retitle the window or clear the screen) is shown as a visible
/// escape instead of acting. C0 characters other than tab and line feed, DEL, C1 characters
/// (U+0080 to U+009F, and such bytes outside UTF-8) and ESC are escaped ("\x1b", "\u009b"),
/// except the program's own colour sequences (ESC "[" codes "m", codes being up to two digits,
/// optionally ";" and up to two more).
class ControlEscaper {
 public:
  /// Appends `text` to `out`, escaped. A sequence cut between two calls is completed by the next.
  void Append(std::string_view text, std::string& out);
  /// Ends the text: anything held back, waiting for the rest of a sequence, is written escaped.
  void Finish(std::string& out);

 private:
  std::string pending_;
  int continuation_left_ = 0;  // continuation bytes the current UTF-8 character still has
};

/// `text` escaped in one piece, as ControlEscaper does.
std::string EscapeControls(std::string_view text);

}  // namespace vn
