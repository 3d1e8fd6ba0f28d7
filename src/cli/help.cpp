/*
 * Lays out one command's help as a single string and breaks running text into lines. The two
 * functions are independent; widths are measured with CodePoints, not bytes, so multi-byte letters
 * don't shorten a line.
 */
#include "cli/help.h"

#include <algorithm>

#include "cli/code_points.h"
#include "core/strings.h"

namespace vn::cli {

std::string DefaultCommandHelp(const CommandHelp& help) {
  std::string text = "NAME:\n  " + help.name;
  for (const std::string& alias : help.aliases) text += ", " + alias;
  if (!help.description.empty()) text += " - " + help.description;
  text += "\n\nUSAGE:\n  " + help.usage + "\n";
  if (!help.visible_flags.empty()) {
    text += "\nOPTIONS:\n";
    for (const std::string& line : help.visible_flags) text += "  " + line + "\n";
  }
  return text;
}

std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  // Words are taken where they stand: a command list wraps hundreds of them.
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view paragraph = text.substr(start, end == text.npos ? text.npos : end - start);
    std::string line;
    int line_width = 0;
    for (std::size_t from = 0; from < paragraph.size();) {
      // When no space is left, find gives npos and min turns it into the paragraph's end; `from`
      // then passes the size and the loop stops.
      std::size_t to = std::min(paragraph.find(' ', from), paragraph.size());
      std::string_view word = paragraph.substr(from, to - from);
      from = to + 1;
      // Leading, trailing and repeated spaces yield empty words, so they collapse.
      if (word.empty()) continue;
      int word_width = CodePoints(word);
      // The 1 is the joining space: at width 10, "alpha beta" fits (5+1+4 = 10), while a following
      // "gamma" (10+1+5 = 16) starts a new line.
      if (!line.empty() && line_width + 1 + word_width > width) {
        lines.push_back(std::move(line));
        line.clear();
        line_width = 0;
      }
      if (!line.empty()) {
        line += ' ';
        ++line_width;
      }
      line += word;
      line_width += word_width;
    }
    // Pushed even when empty, which keeps blank lines and gives one empty line for an empty text.
    lines.push_back(std::move(line));
    if (end == text.npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace vn::cli
