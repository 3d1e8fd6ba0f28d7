// Writes the manual page kubectl-vn(1) at build time: the template's @VERSION@ becomes the
// version and @COMMANDS@ every command of the command table, with its description, usage and
// flags in the English texts the help shows. Built from the table itself, the page cannot
// drift from the program.
//
// Usage: vn_generate_man_page TEMPLATE VERSION OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/flag.h"
#include "commands/command_table.h"

namespace {

// The length of the UTF-8 sequence that starts with `lead`, 0 when it starts none.
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// Text made safe for roff: backslashes and minus signs escaped (so flags copy as typed), a
// line that would start with a control character guarded, tabs as spaces, and characters
// beyond ASCII named by their code point, so the page reads the same whatever encoding the
// formatter assumes.
std::string Roff(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    line_start = c == '\n';
    auto lead = static_cast<unsigned char>(c);
    if (lead >= 0x80) {
      size_t length = SequenceLength(lead);
      if (length == 0 || i + length > text.size()) continue;  // not UTF-8: left out
      char32_t code = lead & (0x7f >> length);
      for (size_t k = 1; k < length; ++k) code = (code << 6) | (text[i + k] & 0x3f);
      char name[16];
      std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(code));
      out += name;
      i += length - 1;
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\e";
        break;
      case '-':
        out += "\\-";
        break;
      case '\t':
        out += ' ';
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A help text of several lines (the usages break lines with "\n\t"): each line on a line of
// its own in the page, without the indentation meant for the terminal.
std::string RoffLines(std::string_view text) {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    size_t first = line.find_first_not_of(" \t");
    line = first == std::string_view::npos ? std::string_view() : line.substr(first);
    if (!line.empty()) {
      if (!out.empty()) out += "\n.br\n";
      out += Roff(line);
    }
    start = end + 1;
  }
  return out;
}

void WriteFlag(const vn::cli::Flag& flag, std::ostream& out) {
  // The help's own line: names with their placeholder, a tab, the usage with its default.
  std::string line = vn::cli::FlagHelpLine(flag);
  size_t tab = line.find('\t');
  // The help always below the names, also where the names would leave room beside them.
  out << ".TP\n.B " << Roff(line.substr(0, tab)) << "\n.br\n"
      << RoffLines(tab == std::string::npos ? "" : line.substr(tab + 1)) << "\n";
}

std::string Commands() {
  std::ostringstream out;
  for (const vn::cli::Command& command : vn::commands::GetCLICommands("kubectl")) {
    out << ".SS " << Roff(command.name) << "\n"
        << RoffLines(command.description.str()) << "\n"
        << ".PP\n.B Usage:\n"
        << RoffLines(command.usage.str()) << "\n";
    std::vector<vn::cli::Flag> flags = command.flags;
    if (command.help_flag) flags.push_back(vn::cli::HelpFlag());
    if (flags.empty()) continue;
    out << ".PP\nFlags:\n";
    for (const vn::cli::Flag& flag : flags) WriteFlag(flag, out);
  }
  return out.str();
}

bool Replace(std::string& text, std::string_view marker, const std::string& with) {
  size_t at = text.find(marker);
  if (at == std::string::npos) return false;
  text.replace(at, marker.size(), with);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: " << argv[0] << " TEMPLATE VERSION OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string page((std::istreambuf_iterator<char>(in)), {});
  if (!in.good() && !in.eof()) {
    std::cerr << argv[0] << ": cannot read " << argv[1] << "\n";
    return 1;
  }
  if (!Replace(page, "@VERSION@", Roff(argv[2])) || !Replace(page, "@COMMANDS@\n", Commands())) {
    std::cerr << argv[0] << ": " << argv[1] << " lacks @VERSION@ or @COMMANDS@\n";
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  if (!out) {
    std::cerr << argv[0] << ": cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
