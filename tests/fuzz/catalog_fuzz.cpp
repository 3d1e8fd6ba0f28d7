// Catalog texts: the template renderer and the printf-style formatter get the first part of the
// input as their text and the second as an argument; the whole input is also read as a packed
// catalog and as a compiled table, whose messages are then translated through the store.
#include "core/result.h"
#include "fuzz_support.h"
#include "i18n/catalog_table.h"
#include "i18n/packed_catalog.h"
#include "i18n/printf.h"
#include "i18n/template.h"
#include "i18n/translation_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  std::string_view input = fuzz::AsText(data, size);
  std::vector<std::string_view> parts = fuzz::SplitParts(input, 2);
  std::string_view text = parts[0];
  std::string argument(parts.size() > 1 ? parts[1] : std::string_view("value"));

  TemplateArgs args = {{"Name", argument}, {"CLI", "kubectl"}, {"Error", argument}};
  std::string rendered = i18n::RenderTemplate(text, args);
  if (text.find("{{") == std::string_view::npos) {
    fuzz::Check(rendered == text, "a text without actions renders as itself");
  }

  const long long number = static_cast<long long>(argument.size()) - 3;
  (void)Sprintf(text, {});
  (void)Sprintf(text, {argument, number, static_cast<double>(number) / 7.0, number % 2 == 0,
                       Error(argument), static_cast<unsigned long long>(number)});
  (void)Sprintf(text, {FormatArg::WithTypeName(argument, "map[string]interface {}"), 1e300, -0.0,
                       static_cast<long long>(INT64_MIN)});

  // The whole input read as packed catalog bytes: refused, or every block inflated or refused.
  if (auto packed = i18n::PackedCatalog::FromBytes(input)) {
    if (auto entries = packed->Entries()) {
      for (const auto& entry : *entries) (void)packed->Find(entry.first);
    }
  }
  // The whole input read as compiled table bytes: refused, or every message found again and
  // translated through the store.
  if (auto table = i18n::CatalogTable::FromBytes(std::string(input))) {
    std::vector<std::string> ids;
    for (size_t i = 0; i < table->size(); ++i) {
      ids.push_back(table->At(i).first);
      (void)table->Find(ids.back());
    }
    i18n::TranslationStore store;
    store.Add("xx_YY", i18n::CatalogKind::kPlugin, std::move(*table));
    for (const std::string& id : ids) {
      (void)store.Translate(i18n::TranslationStore::LanguageKey("xx_YY"),
                            i18n::CatalogKind::kPlugin, id, args);
    }
  }
  return 0;
}
