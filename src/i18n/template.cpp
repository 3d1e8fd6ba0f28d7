/*
 * Fills the {{.Name}} fields of a text in one pass from left to right. Inserted arguments are not
 * scanned again, so braces within them come out unchanged.
 */
#include "i18n/template.h"

namespace vn::i18n {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNameChar(char c) {
  // Bytes from 0x80 up belong to multi-byte UTF-8 characters and pass without decoding, so names
  // need not be ASCII.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The field name of an action such as " .Name ", or empty when the action is something else.
std::string_view FieldName(std::string_view action) {
  while (!action.empty() && IsSpace(action.front())) action.remove_prefix(1);
  while (!action.empty() && IsSpace(action.back())) action.remove_suffix(1);
  // A lone "." has no name after the point and counts as something else.
  if (action.size() < 2 || action.front() != '.') return {};
  action.remove_prefix(1);
  for (char c : action) {
    if (!IsNameChar(c)) return {};
  }
  return action;
}

}  // namespace

std::string RenderTemplate(std::string_view text, const TemplateArgs& args) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t open = text.find("{{", pos);
    if (open == std::string_view::npos) break;
    size_t close = text.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    std::string_view name = FieldName(text.substr(open + 2, close - open - 2));
    if (name.empty()) {
      out.append(text.substr(pos, close + 2 - pos));
    } else {
      out.append(text.substr(pos, open - pos));
      auto it = args.find(name);
      out.append(it != args.end() ? std::string_view(it->second) : std::string_view("<no value>"));
    }
    pos = close + 2;
  }
  // Appends what follows the last action. After an early exit `pos` still marks the start of the
  // unhandled part, so an unclosed "{{" stays as written.
  out.append(text.substr(pos));
  return out;
}

}  // namespace vn::i18n
