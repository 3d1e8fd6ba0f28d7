#include "log/sanitize.h"

#include <array>
#include <cstring>

#include "core/strings.h"

namespace vn::trace {

namespace {

// The white space of the trace patterns: tab, line feed, form feed, carriage return, space.
bool IsPatternSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` has `word` (lower case) at `pos`, ignoring ASCII letter case.
bool WordAt(std::string_view text, size_t pos, std::string_view word) {
  if (pos + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[pos + i]) != word[i]) return false;
  }
  return true;
}

// Rule 1: "Authorization: value" and "X-Auth...: value" lines keep their name. The line ending
// (a carriage return before the line feed included) stays, so a dump keeps its shape.
std::string HideAuthorizationLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t eol = text.find('\n', pos);
    size_t line_end = eol == std::string_view::npos ? text.size() : eol;
    std::string_view line = text.substr(pos, line_end - pos);
    size_t keep = std::string_view::npos;  // length of the kept "Name: " part
    if (line.starts_with("Authorization: ")) {
      keep = std::strlen("Authorization: ");
    } else if (line.starts_with("X-Auth")) {
      size_t run = 0;
      while (run < line.size() && !IsPatternSpace(line[run])) ++run;
      if (run >= 7 && line[run - 1] == ':' && run < line.size() && line[run] == ' ') keep = run + 1;
    }
    if (keep != std::string_view::npos) {
      size_t value_end = line_end;
      if (eol != std::string_view::npos && line_end > pos + keep && text[line_end - 1] == '\r') {
        --value_end;
      }
      out.append(text.substr(copied, pos + keep - copied));
      out.append(kPrivateDataHidden);
      copied = value_end;
    }
    if (eol == std::string_view::npos) break;
    pos = eol + 1;
  }
  out.append(text.substr(copied));
  return out;
}

// Rule 2: word=value pairs; the value runs to the next "&" or the end of the text.
std::string HideSecretPairs(std::string_view text) {
  static constexpr std::array<std::string_view, 4> kWords = {"password", "token", "apikey",
                                                             "passcode"};
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const void* hit = std::memchr(text.data() + pos, '=', text.size() - pos);
    if (hit == nullptr) break;
    size_t eq = static_cast<const char*>(hit) - text.data();
    bool secret = false;
    for (std::string_view word : kWords) {
      if (eq >= copied + word.size() && WordAt(text, eq - word.size(), word)) {
        secret = true;
        break;
      }
    }
    if (!secret) {
      pos = eq + 1;
      continue;
    }
    size_t amp = text.find('&', eq + 1);
    if (amp == std::string_view::npos) amp = text.size();
    out.append(text.substr(copied, eq + 1 - copied));
    out.append(kPrivateDataHidden);
    copied = amp;
    pos = amp;
  }
  out.append(text.substr(copied));
  return out;
}

// Whether a JSON member name names a secret: a password, token or apikey word with no "_" after it,
// or a key written as its last "_" part (api_key, tls_key: an API key, a private key).
bool SecretMemberName(std::string_view name) {
  if (name.size() < 5) return false;
  size_t underscore = name.rfind('_');
  if (underscore != std::string_view::npos && underscore > 0 &&
      EqualFold(name.substr(underscore + 1), "key")) {
    return true;
  }
  size_t from = underscore == std::string_view::npos ? 0 : underscore + 1;
  for (size_t i = from; i < name.size(); ++i) {
    char c = Lower(name[i]);
    if ((c == 'p' && WordAt(name, i, "password")) || (c == 't' && WordAt(name, i, "token")) ||
        (c == 'a' && WordAt(name, i, "apikey"))) {
      return true;
    }
  }
  return false;
}

// Rule 3: "…token…": "value" members become "…token…":"[PRIVATE DATA HIDDEN]". Escaped quotes
// inside the value belong to the value, so no part of a secret is left behind.
std::string HideSecretMembers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  // A value scan from any position at or after this one finds no closing quote: scans started
  // there stay in step with the failed one, so each byte is scanned for a value at most once.
  size_t unterminated_from = std::string_view::npos;
  size_t quote = text.find('"');
  while (quote != std::string_view::npos) {
    size_t name_end = text.find('"', quote + 1);
    if (name_end == std::string_view::npos) break;
    std::string_view name = text.substr(quote + 1, name_end - quote - 1);
    size_t match_end = std::string_view::npos;
    if (SecretMemberName(name)) {
      size_t p = name_end + 1;
      while (p < text.size() && IsPatternSpace(text[p])) ++p;
      if (p < text.size() && text[p] == ':') {
        ++p;
        while (p < text.size() && IsPatternSpace(text[p])) ++p;
        if (p < text.size() && text[p] == '"' && p + 1 < unterminated_from) {
          size_t start = p + 1;
          size_t v = start;
          while (v < text.size() && text[v] != '"') v += text[v] == '\\' ? 2 : 1;
          if (v < text.size()) {
            match_end = v + 1;
          } else {
            unterminated_from = start;
          }
        }
      }
    }
    if (match_end == std::string_view::npos) {
      quote = name_end;
      continue;
    }
    out.append(text.substr(copied, name_end + 1 - copied));
    out += ":\"";
    out.append(kPrivateDataHidden);
    out += '"';
    copied = match_end;
    quote = text.find('"', match_end);
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

std::string Sanitize(std::string_view text) {
  return HideSecretMembers(HideSecretPairs(HideAuthorizationLines(text)));
}

}  // namespace vn::trace
