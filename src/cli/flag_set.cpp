/*
 * Parses arguments against a list of flag definitions and stores what was given. Definitions and
 * values sit in two parallel vectors, so the index found from any of a flag's names selects both.
 * Parsing and programmatic setting go through the same assignment step, which converts the text by
 * flag kind. Readers choose between the stored value and the declared default by the `given` mark,
 * so defaults are never copied into the values.
 */
#include "cli/flag_set.h"

#include <charconv>
#include <utility>

namespace vn::cli {

namespace {

// Only these exact spellings count: "yes" or "tRUE" is a parse error.
std::expected<bool, std::string> ParseBool(std::string_view text) {
  for (std::string_view yes : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (text == yes) return true;
  }
  for (std::string_view no : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (text == no) return false;
  }
  return std::unexpected("parse error");
}

std::expected<long long, std::string> ParseDecimal(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    // The sign is taken off first because from_chars does not accept a leading "+". A second sign,
    // as in "+-5", then fails the digit check below.
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::unexpected("parse error");
  for (char c : digits) {
    if (c < '0' || c > '9') return std::unexpected("parse error");
  }
  // Parsed with its sign so that the most negative value is still in range.
  std::string signed_digits = (negative ? "-" : "") + std::string(digits);
  long long value = 0;
  auto [end, ec] =
      std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
  // The digits were checked above, so a number too large for long long is reported apart from
  // malformed text.
  if (ec == std::errc::result_out_of_range) return std::unexpected("value out of range");
  if (ec != std::errc()) return std::unexpected("parse error");
  return value;
}

}  // namespace

// One value slot is created for each flag, and the two vectors must keep the same length and
// order.
FlagSet::FlagSet(std::vector<Flag> flags) : flags_(std::move(flags)), values_(flags_.size()) {}

int FlagSet::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < flags_.size(); ++i) {
    // The first match wins, so when two flags share a name the later one cannot be reached by it.
    if (flags_[i].HasName(name)) return static_cast<int>(i);
  }
  return -1;
}

const Flag* FlagSet::Find(std::string_view name) const {
  int index = IndexOf(name);
  return index < 0 ? nullptr : &flags_[index];
}

bool FlagSet::IsSet(std::string_view name) const {
  int index = IndexOf(name);
  return index >= 0 && values_[index].given;
}

std::string FlagSet::Text(std::string_view name) const {
  int index = IndexOf(name);
  if (index < 0) return {};
  const Flag& flag = flags_[index];
  const Value& value = values_[index];
  // Switches and integers are rendered as text, so "false" or the default number comes back even
  // when the flag was not given. A list has no single text form and reads as empty.
  switch (flag.kind) {
    case FlagKind::kText:
      return value.given ? value.text : flag.default_text;
    case FlagKind::kSwitch:
      return Switch(name) ? "true" : "false";
    case FlagKind::kInt:
      return std::to_string(Int(name));
    case FlagKind::kTextList:
      return {};
  }
  return {};
}

bool FlagSet::Switch(std::string_view name) const {
  int index = IndexOf(name);
  if (index < 0 || flags_[index].kind != FlagKind::kSwitch) return false;
  // A switch has no declared default: it is on only if it was given and its last value was true,
  // so `--name=false` counts as set but reads false.
  return values_[index].given && values_[index].on;
}

long long FlagSet::Int(std::string_view name) const {
  int index = IndexOf(name);
  if (index < 0 || flags_[index].kind != FlagKind::kInt) return 0;
  return values_[index].given ? values_[index].number : flags_[index].default_int;
}

std::vector<std::string> FlagSet::TextList(std::string_view name) const {
  int index = IndexOf(name);
  if (index < 0 || flags_[index].kind != FlagKind::kTextList) return {};
  return values_[index].given ? values_[index].list : flags_[index].default_list;
}

std::expected<void, std::string> FlagSet::Set(std::string_view name, std::string_view value) {
  int index = IndexOf(name);
  if (index < 0) return std::unexpected("no such flag -" + std::string(name));
  return Assign(index, value, name);
}

// Converts `text` for the flag's kind and stores it. `written` is the name as the user typed it
// and serves only the error messages. A failed conversion returns before anything is stored, so an
// earlier value and its `given` mark survive. `index` must be valid, since it is not checked here.
std::expected<void, std::string> FlagSet::Assign(size_t index, std::string_view text,
                                                 std::string_view written) {
  const Flag& flag = flags_[index];
  Value& value = values_[index];
  switch (flag.kind) {
    case FlagKind::kSwitch: {
      auto on = ParseBool(text);
      if (!on) {
        return std::unexpected("invalid boolean value " + Quote(text) + " for -" +
                               std::string(written) + ": " + on.error());
      }
      value.on = *on;
      break;
    }
    case FlagKind::kInt: {
      auto number = ParseDecimal(text);
      if (!number) {
        return std::unexpected("invalid value " + Quote(text) + " for flag -" +
                               std::string(written) + ": " + number.error());
      }
      value.number = *number;
      break;
    }
    case FlagKind::kText:
      value.text = std::string(text);
      break;
    case FlagKind::kTextList:
      // The first occurrence replaces the declared defaults; later ones append.
      if (!value.given) value.list.clear();
      value.list.emplace_back(text);
      break;
  }
  value.given = true;
  return {};
}

// Walks the arguments once, sorting them into flag values and positionals. It stops at the first
// error, and flags assigned before that point keep their values in `flags`.
ParseOutcome ParseArgs(FlagSet& flags, const std::vector<std::string>& args, ParseMode mode) {
  ParseOutcome outcome;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Everything after "--" is positional even if dash-led; the marker itself is dropped.
      outcome.positional.insert(outcome.positional.end(), args.begin() + i + 1, args.end());
      break;
    }
    // An empty argument and a lone "-" are too short to be flags and count as positionals.
    if (arg.size() < 2 || arg[0] != '-') {
      if (mode == ParseMode::kStopAtFirstPositional) {
        // The rest, this argument included, is kept unparsed, so the flags of a command named here
        // are not looked up among these.
        outcome.positional.insert(outcome.positional.end(), args.begin() + i, args.end());
        break;
      }
      outcome.positional.push_back(arg);
      continue;
    }
    // One or two dashes mean the same. A third dash, or a missing name as in "--=x", is rejected
    // below.
    std::string_view name = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      outcome.error = "bad flag syntax: " + arg;
      return outcome;
    }
    std::string_view value;
    bool has_value = false;
    // Splitting at the first "=" keeps later ones in the value: "--set=a=b" gives name "set" and
    // value "a=b". "--set=" gives an explicit empty value and does not consume the next argument.
    if (size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_value = true;
    }
    int index = flags.IndexOf(name);
    if (index < 0) {
      outcome.error = "flag provided but not defined: -" + std::string(name);
      return outcome;
    }
    if (!has_value) {
      // A switch never takes the following argument: in "--all false" the switch is true and
      // "false" is handled as a positional.
      if (!flags.flags()[index].TakesValue()) {
        value = "true";
      } else if (i + 1 < args.size()) {
        // As with most flag parsers, the next argument is the value even when it starts with
        // a dash, so negative numbers and dash-led texts can be given.
        value = args[++i];
      } else {
        outcome.error = "flag needs an argument: -" + std::string(name);
        return outcome;
      }
    }
    if (auto assigned = flags.Assign(index, value, name); !assigned) {
      outcome.error = assigned.error();
      return outcome;
    }
  }
  return outcome;
}

}  // namespace vn::cli
