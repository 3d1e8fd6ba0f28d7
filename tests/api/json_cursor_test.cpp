#include "api/json_cursor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace vn::api {
namespace {

// The string at the start of `json` decoded, or nothing when the cursor refuses it.
std::optional<std::string> ReadString(std::string_view json) {
  JsonCursor cursor(json);
  std::string out;
  if (!cursor.String(&out)) return std::nullopt;
  return out;
}

TEST(JsonCursorTest, StringsAreCheckedForUtf8AndEscapes) {
  struct Case {
    std::string_view json;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("caf\u00e9 \u65e5 \ud83d\ude00")", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80"},
      {"\"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf\"",
       "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"},
      // Escapes that name no code point.
      {R"("\ud83d")", std::nullopt},
      {R"("\ud83d\u0041")", std::nullopt},
      {R"("\ude00")", std::nullopt},
      {R"("\x")", std::nullopt},
      {R"("\u12")", std::nullopt},
      // Bytes that are no UTF-8: a continuation byte alone, overlong forms, a surrogate, past
      // U+10FFFF, a cut sequence, a byte no sequence starts with.
      {"\"\x80\"", std::nullopt},
      {"\"\xc0\x80\"", std::nullopt},
      {"\"\xe0\x80\xaf\"", std::nullopt},
      {"\"\xed\xa0\x80\"", std::nullopt},
      {"\"\xf4\x90\x80\x80\"", std::nullopt},
      {"\"\xe6\x97\"", std::nullopt},
      {"\"\xe6\x97", std::nullopt},
      {"\"\xff\"", std::nullopt},
      // A control character, and no closing quote.
      {"\"a\nb\"", std::nullopt},
      {R"("open)", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(ReadString(c.json), c.decoded);
  }
}

}  // namespace
}  // namespace vn::api
