/*
 * Turns the JSON text of a catalog into id and translation pairs in file order. A single-pass
 * reader that knows just one shape of input tries first; when it gives up, its partial result is
 * dropped and the same text goes from its start to the nlohmann parser. The reader therefore never
 * reports an error of its own: giving up means "not the usual shape", and the general path decides
 * whether the text is an error.
 */
#include "i18n/catalog_parser.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace vn::i18n {

namespace {

// A reader for the usual shape of a catalog (only text members), several times faster than a
// general JSON document; it gives up on anything else and the general parser takes over.
class FastReader {
 public:
  // Keeps a view, not a copy, so the text must outlive the reader.
  explicit FastReader(std::string_view text) : text_(text) {}

  std::optional<std::vector<CatalogEntry>> Read() {
    std::vector<CatalogEntry> entries;
    // A guess of one entry per 100 bytes: 50,000 bytes reserve room for 500. A wrong guess costs
    // memory or a reallocation, not correctness.
    entries.reserve(text_.size() / 100);
    if (!Take('[')) return std::nullopt;
    // The empty array is handled apart because the loop needs at least one entry. For the same
    // reason a comma before the closing bracket fails: ReadEntry then meets "]" instead of "{".
    if (!Take(']')) {
      do {
        auto entry = ReadEntry();
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
      } while (Take(','));
      if (!Take(']')) return std::nullopt;
    }
    SkipSpace();
    // Anything but white space after the closing bracket means this is not a single JSON array.
    if (pos_ != text_.size()) return std::nullopt;
    return entries;
  }

 private:
  std::optional<CatalogEntry> ReadEntry() {
    if (!Take('{')) return std::nullopt;
    // Optionals tell a missing member from an empty one: "translation": "" is accepted, no
    // "translation" at all is not.
    std::optional<std::string> id, translation;
    do {
      std::string key, value;
      if (!ReadString(&key) || !Take(':') || !ReadString(&value)) return std::nullopt;
      // Other keys have their value read and dropped. When a key is repeated, the last value wins.
      if (key == "id") {
        id = std::move(value);
      } else if (key == "translation") {
        translation = std::move(value);
      }
    } while (Take(','));
    if (!Take('}') || !id || !translation) return std::nullopt;
    return CatalogEntry(std::move(*id), std::move(*translation));
  }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t')) {
      ++pos_;
    }
  }

  // Consumes `c` only when it is the next character after white space, so a failed call can be
  // followed by a try for another one, as with "," and then "]".
  bool Take(char c) {
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool ReadHex4(uint32_t* value) {
    // Checked once for all four digits, so the loop can index without a test of its own.
    if (pos_ + 4 > text_.size()) return false;
    *value = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[pos_++];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return false;
      *value = *value * 16 + digit;
    }
    return true;
  }

  // Encodes one code point: 0xE9 takes the two-byte branch and gives 0xC3 0xA9. ReadEscape passes
  // in no surrogates and nothing above 0x10FFFF, so four bytes are enough.
  static void AppendUtf8(std::string* out, uint32_t r) {
    if (r < 0x80) {
      *out += static_cast<char>(r);
    } else if (r < 0x800) {
      *out += static_cast<char>(0xC0 | (r >> 6));
      *out += static_cast<char>(0x80 | (r & 0x3F));
    } else if (r < 0x10000) {
      *out += static_cast<char>(0xE0 | (r >> 12));
      *out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (r & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (r >> 18));
      *out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (r & 0x3F));
    }
  }

  // Expects `pos_` just past the backslash and leaves it just past the escape.
  bool ReadEscape(std::string* out) {
    if (pos_ >= text_.size()) return false;
    char c = text_[pos_++];
    switch (c) {
      case '"':
        *out += '"';
        return true;
      case '\\':
        *out += '\\';
        return true;
      case '/':
        *out += '/';
        return true;
      case 'b':
        *out += '\b';
        return true;
      case 'f':
        *out += '\f';
        return true;
      case 'n':
        *out += '\n';
        return true;
      case 'r':
        *out += '\r';
        return true;
      case 't':
        *out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    uint32_t r = 0;
    if (!ReadHex4(&r)) return false;
    if (r >= 0xD800 && r <= 0xDBFF) {
      uint32_t low = 0;
      // A high surrogate is half a character and needs a second escape right behind it. At the end
      // of the text `substr` gives an empty view, which fails the comparison.
      if (text_.substr(pos_, 2) != "\\u") return false;
      pos_ += 2;
      if (!ReadHex4(&low) || low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries ten bits: for D83D and DE00, 0x3D << 10 is 0xF400, plus 0x200 and
      // 0x10000 makes 0x1F600.
      r = 0x10000 + ((r - 0xD800) << 10) + (low - 0xDC00);
    } else if (r >= 0xDC00 && r <= 0xDFFF) {
      return false;
    }
    AppendUtf8(out, r);
    return true;
  }

  // Appends whole runs between quotes and backslashes instead of single characters, which is where
  // most of the speed comes from.
  bool ReadString(std::string* out) {
    if (!Take('"')) return false;
    while (pos_ < text_.size()) {
      size_t stop = text_.find_first_of("\"\\", pos_);
      if (stop == std::string_view::npos) return false;
      for (size_t i = pos_; i < stop; ++i) {
        // JSON forbids raw control characters in strings. Without the cast, UTF-8 bytes above 0x7F
        // would be negative where char is signed and would be refused too.
        if (static_cast<unsigned char>(text_[i]) < 0x20) return false;
      }
      out->append(text_.substr(pos_, stop - pos_));
      pos_ = stop + 1;
      if (text_[stop] == '"') return true;
      if (!ReadEscape(out)) return false;
    }
    return false;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

Result<std::vector<CatalogEntry>> ParseGeneral(std::string_view json) {
  // With exceptions off, bad syntax yields a discarded value, which the next line tests.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Fail("catalog is not valid JSON");
  if (!doc.is_array()) return Fail("catalog is not a JSON array");
  std::vector<CatalogEntry> entries;
  entries.reserve(doc.size());
  for (const nlohmann::json& entry : doc) {
    auto id = entry.is_object() ? entry.find("id") : entry.end();
    auto text = entry.is_object() ? entry.find("translation") : entry.end();
    // The order matters: each iterator is compared with `end()` before it is dereferenced.
    if (!entry.is_object() || id == entry.end() || !id->is_string() || text == entry.end() ||
        !text->is_string()) {
      return Fail("catalog entry without a text \"id\" and \"translation\": " + entry.dump());
    }
    entries.emplace_back(id->get<std::string>(), text->get<std::string>());
  }
  return entries;
}

}  // namespace

Result<std::vector<CatalogEntry>> ParseCatalog(std::string_view json) {
  // An entry with an extra member such as "version": 1 stops the fast reader at the number, yet
  // the general parser accepts it and ignores that member.
  if (auto entries = FastReader(json).Read()) return std::move(*entries);
  return ParseGeneral(json);
}

}  // namespace vn::i18n
