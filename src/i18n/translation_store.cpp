/*
 * Finds messages by language, catalog and id and renders them with their arguments. SharedStore
 * only registers the embedded catalogs by resource name; FindIn opens one when a lookup reaches
 * it. Translate and Contains take the mutex and then call Find, which must not lock again because
 * std::mutex is not recursive. Adding a catalog normalises the locale, but lookups use the key as
 * given, so it must have the form that LanguageKey returns.
 */
#include "i18n/translation_store.h"

#include "core/strings.h"
#include "i18n/asset.h"
#include "i18n/template.h"

namespace vn::i18n {

namespace {

constexpr std::string_view kPluginPrefix = "plugin/i18n/resources/";
constexpr std::string_view kFrameworkPrefix = "i18n/resources/";
constexpr std::string_view kSuffix = ".all.json";

// The values have to stay 0 and 1: they index `catalogs`, and Find reaches the other catalog as
// one minus this.
std::size_t Index(CatalogKind kind) { return kind == CatalogKind::kPlugin ? 0 : 1; }

}  // namespace

std::string TranslationStore::LanguageKey(std::string_view locale) {
  std::string key = ToLower(locale);
  for (char& c : key) {
    if (c == '_') c = '-';
  }
  return key;
}

void TranslationStore::Add(std::string_view locale, CatalogKind kind, CatalogTable table) {
  std::lock_guard lock(mutex_);
  // Assigns a whole new Slot, so an earlier catalog of this kind is dropped, opened or not.
  languages_[LanguageKey(locale)].catalogs[Index(kind)] = Slot{"", std::move(table), {}};
}

void TranslationStore::AddEmbedded(std::string_view locale, CatalogKind kind,
                                   std::string asset_name) {
  std::lock_guard lock(mutex_);
  languages_[LanguageKey(locale)].catalogs[Index(kind)] = Slot{std::move(asset_name), {}, {}};
}

std::optional<std::string_view> TranslationStore::FindIn(Slot& slot, std::string_view id) {
  if (!slot.asset_name.empty()) {
    // Opened once; a catalog that cannot be read (the program's own bytes damaged) leaves its
    // messages showing as their ids.
    if (auto bytes = Asset(slot.asset_name)) {
      if (auto packed = PackedCatalog::FromBytes(*bytes)) slot.packed = *std::move(packed);
    }
    // An empty name marks the slot as dealt with, also after a failure, so the resource is not
    // read again at each lookup.
    slot.asset_name.clear();
  }
  if (slot.packed) return slot.packed->Find(id);
  if (slot.table) return slot.table->Find(id);
  return std::nullopt;
}

std::optional<std::string_view> TranslationStore::Find(std::string_view language_key,
                                                       CatalogKind first,
                                                       std::string_view id) const {
  // The caller must hold `mutex_`: although this method is const, FindIn may open a catalog and
  // change the slot.
  auto language = languages_.find(language_key);
  if (language == languages_.end()) return std::nullopt;
  for (std::size_t i : {Index(first), 1 - Index(first)}) {
    if (auto text = FindIn(language->second.catalogs[i], id)) return text;
  }
  return std::nullopt;
}

std::string TranslationStore::Translate(std::string_view language_key, CatalogKind first,
                                        std::string_view id, const TemplateArgs& args) const {
  std::lock_guard lock(mutex_);
  auto text = Find(language_key, first, id);
  if (!text) return std::string(id);
  // `text` is a view that owns nothing, so it is rendered into a string of its own while the lock
  // is still held.
  std::string rendered = RenderTemplate(*text, args);
  return rendered.empty() ? std::string(id) : rendered;
}

bool TranslationStore::Contains(std::string_view language_key, std::string_view id) const {
  std::lock_guard lock(mutex_);
  return Find(language_key, CatalogKind::kPlugin, id).has_value();
}

TranslationStore& SharedStore() {
  // Never destroyed, so that texts can still be asked for while the process ends.
  static TranslationStore* store = [] {
    auto* shared = new TranslationStore;
    // The table of resources ends with an entry whose name is null.
    for (const EmbeddedAsset* asset = kEmbeddedAssets; asset->name != nullptr; ++asset) {
      std::string_view name = asset->name;
      if (!name.ends_with(kSuffix)) continue;
      name.remove_suffix(kSuffix.size());
      if (name.starts_with(kPluginPrefix)) {
        // The trimmed name gives the locale, while the full resource name is stored, since that is
        // what FindIn passes to Asset.
        shared->AddEmbedded(name.substr(kPluginPrefix.size()), CatalogKind::kPlugin, asset->name);
      } else if (name.starts_with(kFrameworkPrefix)) {
        shared->AddEmbedded(name.substr(kFrameworkPrefix.size()), CatalogKind::kFramework,
                            asset->name);
      }
    }
    return shared;
  }();
  return *store;
}

}  // namespace vn::i18n
