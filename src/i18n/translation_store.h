#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/catalog_table.h"
#include "i18n/i18n.h"
#include "i18n/packed_catalog.h"

namespace vn::i18n {

/// The two catalogs of a language: the plug-in's own and the host framework's.
enum class CatalogKind { kPlugin, kFramework };

/// Translations per language: the plug-in and the framework catalog of each language share an
/// entry, and a lookup searches the catalog of its translation function first, then the other.
/// An embedded catalog is opened on the first lookup in its language and inflates only the
/// blocks its lookups reach, so a run that prints no text reads no catalog and one that prints a
/// few texts reads a few blocks.
class TranslationStore {
 public:
  /// The key of a locale in the store: lower case, "_" read as "-" ("de_DE" -> "de-de").
  static std::string LanguageKey(std::string_view locale);

  /// Makes `table` the `kind` catalog of the language of `locale`.
  void Add(std::string_view locale, CatalogKind kind, CatalogTable table);
  /// Makes the embedded resource `asset_name` the `kind` catalog of the language of `locale`,
  /// to be inflated when first needed.
  void AddEmbedded(std::string_view locale, CatalogKind kind, std::string asset_name);

  /// Renders message `id` of the language `language_key`, searching the `first` catalog before
  /// the other: the id itself when neither has it or the text renders empty.
  std::string Translate(std::string_view language_key, CatalogKind first, std::string_view id,
                        const TemplateArgs& args) const;

  /// Whether the language holds a message with this id.
  bool Contains(std::string_view language_key, std::string_view id) const;

 private:
  // A catalog: a table given whole, or an embedded packed catalog whose blocks are inflated
  // as lookups reach them.
  struct Slot {
    std::string asset_name;  // opened on first use when set
    std::optional<CatalogTable> table;
    std::optional<PackedCatalog> packed;
  };
  struct Language {
    Slot catalogs[2];
  };

  std::optional<std::string_view> Find(std::string_view language_key, CatalogKind first,
                                       std::string_view id) const;
  static std::optional<std::string_view> FindIn(Slot& slot, std::string_view id);

  mutable std::mutex mutex_;
  mutable std::map<std::string, Language, std::less<>> languages_;
};

/// The process-wide store behind `T` and `FrameworkT`, over the embedded catalogs.
TranslationStore& SharedStore();

}  // namespace vn::i18n
