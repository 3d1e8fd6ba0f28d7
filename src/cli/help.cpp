#include "cli/help.h"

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

std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : Split(text, "\n")) {
    std::string line;
    int line_width = 0;
    for (const std::string& word : Split(paragraph, " ")) {
      if (word.empty()) continue;
      int word_width = CodePoints(word);
      if (!line.empty() && line_width + 1 + word_width > width) {
        lines.push_back(line);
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
    lines.push_back(line);
  }
  return lines;
}

}  // namespace vn::cli
