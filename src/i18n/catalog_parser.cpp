/*
 * Turns a JSON catalog into id and translation pairs, all or nothing: the first unusable entry
 * ends the parse with an error, while duplicate ids are kept as they come.
 */
#include "i18n/catalog_parser.h"

#include <nlohmann/json.hpp>

namespace vn::i18n {

// Only the build-time catalog compiler reads catalogs, so a general JSON reader serves.
Result<std::vector<CatalogEntry>> ParseCatalog(std::string_view json) {
  // With exceptions off, a syntax error comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Fail("catalog is not valid JSON");
  if (!doc.is_array()) return Fail("catalog is not a JSON array");
  std::vector<CatalogEntry> entries;
  entries.reserve(doc.size());
  for (const nlohmann::json& entry : doc) {
    auto id = entry.is_object() ? entry.find("id") : entry.end();
    auto text = entry.is_object() ? entry.find("translation") : entry.end();
    // The order matters: each iterator is compared with end() before it is dereferenced.
    if (!entry.is_object() || id == entry.end() || !id->is_string() || text == entry.end() ||
        !text->is_string()) {
      return Fail("catalog entry without a text \"id\" and \"translation\": " + entry.dump());
    }
    entries.emplace_back(id->get<std::string>(), text->get<std::string>());
  }
  return entries;
}

}  // namespace vn::i18n
