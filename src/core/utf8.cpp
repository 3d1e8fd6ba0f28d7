/*
 * Decodes, measures and encodes single code points by calling utf8proc, turning its error results
 * into a CodePoint that is not valid.
 */
#include "core/utf8.h"

#include <utf8proc.h>

namespace vn {

CodePoint DecodeUtf8(std::string_view text, std::size_t pos) {
  utf8proc_int32_t value = -1;
  utf8proc_ssize_t length =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + pos),
                       static_cast<utf8proc_ssize_t>(text.size() - pos), &value);
  // The default CodePoint has length 1, so a caller stepping by `length` moves past a bad byte.
  if (length <= 0 || value < 0) return {};
  return {value, static_cast<std::size_t>(length)};
}

int CodePointColumns(std::int32_t value) { return utf8proc_charwidth(value); }

void AppendUtf8(std::string& out, std::int32_t value) {
  utf8proc_uint8_t bytes[4];
  utf8proc_ssize_t length = utf8proc_encode_char(value, bytes);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

}  // namespace vn
