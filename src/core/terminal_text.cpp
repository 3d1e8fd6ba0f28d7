#include "core/terminal_text.h"

#include "core/utf8.h"

namespace vn {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscaped(std::string& out, std::string_view prefix, unsigned char c) {
  out.append(prefix);
  out += kHex[c >> 4];
  out += kHex[c & 0x0f];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How a colour sequence at the start of `text` (which begins with ESC) stands: its length when
// complete, 0 when it is none, -1 when `text` ends before that can be told.
int ColourSequence(std::string_view text) {
  std::size_t i = 1;
  auto at_end = [&] { return i >= text.size(); };
  if (at_end()) return -1;
  if (text[i++] != '[') return 0;
  for (int part = 0; part < 2; ++part) {
    for (int digits = 0; digits < 2 && !at_end() && IsDigit(text[i]); ++digits) ++i;
    if (at_end()) return -1;
    if (part == 0 && text[i] == ';') {
      ++i;
      continue;
    }
    break;
  }
  if (at_end()) return -1;
  return text[i] == 'm' ? static_cast<int>(i + 1) : 0;
}

}  // namespace

void ControlEscaper::Append(std::string_view chunk, std::string& out) {
  std::string joined;
  std::string_view text = chunk;
  if (!pending_.empty()) {
    joined = std::move(pending_);
    pending_.clear();
    joined.append(chunk);
    text = joined;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (IsUtf8Continuation(c)) {
      if (continuation_left_ > 0) {
        --continuation_left_;
        out += static_cast<char>(c);
      } else if (c <= 0x9f) {
        AppendEscaped(out, "\\x", c);  // a C1 byte outside UTF-8
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    continuation_left_ = 0;
    if (c == 0x1b) {
      int length = ColourSequence(text.substr(i));
      if (length < 0) {
        pending_.assign(text.substr(i));
        return;
      }
      if (length > 0) {
        out.append(text.substr(i, static_cast<std::size_t>(length)));
        i += static_cast<std::size_t>(length);
      } else {
        AppendEscaped(out, "\\x", c);
        ++i;
      }
      continue;
    }
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) {
      AppendEscaped(out, "\\x", c);
      ++i;
      continue;
    }
    if (c == 0xc2) {
      // U+0080 to U+009F are the C1 controls in UTF-8.
      if (i + 1 == text.size()) {
        pending_.assign(text.substr(i));
        return;
      }
      auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {
        AppendEscaped(out, "\\u00", next);
        i += 2;
        continue;
      }
    }
    if (std::size_t length = Utf8SequenceLength(c); length > 1) {
      continuation_left_ = static_cast<int>(length - 1);
    }
    out += static_cast<char>(c);
    ++i;
  }
}

void ControlEscaper::Finish(std::string& out) {
  if (pending_.empty()) return;
  std::string held = std::move(pending_);
  pending_.clear();
  // Nothing more will complete what was held: an ESC is escaped on its own (a lead byte of a
  // UTF-8 character stays as it is), and the rest is read again.
  if (held[0] == '\x1b') {
    AppendEscaped(out, "\\x", 0x1b);
  } else {
    out += held[0];
  }
  Append(std::string_view(held).substr(1), out);
  Finish(out);
}

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ControlEscaper escaper;
  escaper.Append(text, out);
  escaper.Finish(out);
  return out;
}

}  // namespace vn
