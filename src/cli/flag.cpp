/*
 * Builds flag definitions and turns them into help text. The factories fill in only the fields
 * their kind uses, and the comma-separated name string stays the single source for every name
 * lookup. A help line combines the dashed names, a placeholder taken from the usage and the
 * default value, with a tab between the name column and the description.
 */
#include "cli/flag.h"

#include <cstdio>
#include <utility>

#include "cli/code_points.h"
#include "core/strings.h"

namespace vn::cli {

namespace {

// A pair of backticks in the usage names the placeholder; the backticks themselves are dropped
// from the usage but the text between them stays.
std::pair<std::string, std::string> UnquoteUsage(std::string_view usage) {
  // "write to `file` now" yields the placeholder "file" and the usage "write to file now". Without
  // a closing backtick the usage is returned unchanged, lone backtick included.
  size_t open = usage.find('`');
  if (open == std::string_view::npos) return {"", std::string(usage)};
  size_t close = usage.find('`', open + 1);
  if (close == std::string_view::npos) return {"", std::string(usage)};
  std::string placeholder(usage.substr(open + 1, close - open - 1));
  std::string rest(usage.substr(0, open));
  rest += placeholder;
  rest += usage.substr(close + 1);
  return {placeholder, rest};
}

}  // namespace

Flag Flag::Text(std::string name, std::string usage, std::string default_value) {
  Flag flag;
  flag.name = std::move(name);
  flag.usage = std::move(usage);
  flag.kind = FlagKind::kText;
  flag.default_text = std::move(default_value);
  return flag;
}

Flag Flag::Switch(std::string name, std::string usage) {
  Flag flag;
  flag.name = std::move(name);
  flag.usage = std::move(usage);
  flag.kind = FlagKind::kSwitch;
  return flag;
}

Flag Flag::Int(std::string name, std::string usage, long long default_value) {
  Flag flag;
  flag.name = std::move(name);
  flag.usage = std::move(usage);
  flag.kind = FlagKind::kInt;
  flag.default_int = default_value;
  return flag;
}

Flag Flag::TextList(std::string name, std::string usage) {
  Flag flag;
  flag.name = std::move(name);
  flag.usage = std::move(usage);
  flag.kind = FlagKind::kTextList;
  return flag;
}

// Callable only on an rvalue, so it chains directly onto a factory call and moves the flag out
// rather than copying it.
Flag Flag::Hidden() && {
  hidden = true;
  return std::move(*this);
}

std::vector<std::string> Flag::Names() const {
  std::vector<std::string> names;
  // Trimming lets "output, o" and "output,o" both give "output" and "o".
  for (const std::string& part : Split(name, ",")) names.emplace_back(TrimSpace(part));
  return names;
}

std::string Flag::LongName() const {
  // Without a comma, find returns npos and substr then takes the whole name.
  return std::string(TrimSpace(std::string_view(name).substr(0, name.find(','))));
}

bool Flag::HasName(std::string_view candidate) const {
  for (const std::string& part : Names()) {
    if (part == candidate) return true;
  }
  return false;
}

std::string DashedName(std::string_view name) {
  // Counting code points rather than bytes gives a single non-ASCII letter one dash too.
  return (CodePoints(name) == 1 ? "-" : "--") + std::string(name);
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would
        // otherwise be negative, compare below 0x20 and be escaped instead of copied through.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string FlagHelpLine(const Flag& flag) {
  auto [placeholder, usage] = UnquoteUsage(flag.usage.str());
  // Only value-taking flags fall back to "value"; a switch shows a placeholder only if its usage
  // has one in backticks.
  if (placeholder.empty() && flag.TakesValue()) placeholder = "value";

  std::string names;
  std::vector<std::string> parts = flag.Names();
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) names += ", ";
    names += DashedName(parts[i]);
    if (!placeholder.empty()) names += " " + placeholder;
  }

  std::string with_default = usage;
  switch (flag.kind) {
    case FlagKind::kText:
      if (!flag.default_text.empty())
        with_default += " (default: " + Quote(flag.default_text) + ")";
      break;
    case FlagKind::kInt:
      // An integer default is shown even when it is 0, unlike an empty text default.
      with_default += " (default: " + std::to_string(flag.default_int) + ")";
      break;
    case FlagKind::kTextList: {
      std::vector<std::string> quoted;
      for (const std::string& value : flag.default_list) {
        // Empty entries are dropped, so a list holding only empty texts shows no default at all.
        if (!value.empty()) quoted.push_back(Quote(value));
      }
      if (!quoted.empty()) with_default += " (default: " + Join(quoted, ", ") + ")";
      break;
    }
    case FlagKind::kSwitch:
      break;
  }
  // Trimming removes the leading space left when the usage is empty and only the default remains.
  return names + "\t" + std::string(TrimSpace(with_default));
}

}  // namespace vn::cli
