#include "i18n/i18n.h"

#include <atomic>
#include <list>
#include <mutex>
#include <set>

#include "i18n/asset.h"
#include "i18n/locale.h"
#include "i18n/printf.h"
#include "i18n/translation_store.h"

namespace vn {
namespace i18n {

namespace {

// Translators are created at most a few times per process and never freed, so `T` can read the
// bound one without a lock.
struct Bindings {
  std::mutex mutex;
  std::list<Translator> translators;
  std::set<std::string, std::less<>> loaded_assets;
  std::atomic<const Translator*> plugin{nullptr};
  std::atomic<const Translator*> framework{nullptr};
};

Bindings& State() {
  static Bindings bindings;
  return bindings;
}

// Decompresses and parses a catalog once per process. Caller holds the state's mutex.
Status LoadCatalogLocked(Bindings& state, const std::string& asset_name, std::string_view locale,
                         bool framework) {
  if (state.loaded_assets.contains(asset_name)) return {};
  auto bytes = Asset(asset_name);
  if (!bytes) {
    if (framework)
      return Fail(Sprintf("Could not load asset '%s': %s", {asset_name, bytes.error()}));
    return Fail(bytes.error());
  }
  Status added = SharedStore().Add(locale, *bytes);
  if (!added) {
    if (framework) {
      return Fail(Sprintf("Could not load translations '%s': %s", {asset_name, added.error()}));
    }
    return Fail(asset_name + ": " + added.error().message);
  }
  state.loaded_assets.insert(asset_name);
  return {};
}

void BindLocked(Bindings& state, std::atomic<const Translator*>& slot, std::string_view locale) {
  const Translator* bound = slot.load(std::memory_order_acquire);
  if (bound != nullptr && bound->locale() == locale) return;
  slot.store(&state.translators.emplace_back(locale), std::memory_order_release);
}

// The bound translator, binding English on first use when no init has run.
const Translator& Bound(std::atomic<const Translator*>& slot, bool framework) {
  if (const Translator* bound = slot.load(std::memory_order_acquire)) return *bound;
  Bindings& state = State();
  std::lock_guard lock(state.mutex);
  if (const Translator* bound = slot.load(std::memory_order_acquire)) return *bound;
  std::string name =
      framework ? FrameworkCatalogName(kDefaultLocale) : PluginCatalogName(kDefaultLocale);
  // The English catalogs are built in; should one fail to load, messages show as their ids.
  (void)LoadCatalogLocked(state, name, kDefaultLocale, framework);
  BindLocked(state, slot, kDefaultLocale);
  return *slot.load(std::memory_order_acquire);
}

}  // namespace

std::string PluginCatalogName(std::string_view locale) {
  return "plugin/i18n/resources/" + std::string(locale) + ".all.json";
}

std::string FrameworkCatalogName(std::string_view locale) {
  return "i18n/resources/" + std::string(locale) + ".all.json";
}

Translator::Translator(std::string_view locale, const TranslationStore* store)
    : locale_(locale),
      language_key_(TranslationStore::LanguageKey(locale)),
      store_(store != nullptr ? store : &SharedStore()) {}

std::string Translator::operator()(std::string_view id, const TemplateArgs& args) const {
  return store_->Translate(language_key_, id, args);
}

Status InitPluginTranslations(std::string_view host_locale, const Environment& env) {
  std::string locale = ChoosePluginLocale(
      host_locale, DetectSystemLocale(env),
      [](std::string_view candidate) { return HasAsset(PluginCatalogName(candidate)); });
  Bindings& state = State();
  std::lock_guard lock(state.mutex);
  if (Status loaded = LoadCatalogLocked(state, PluginCatalogName(locale), locale, false); !loaded) {
    return loaded;
  }
  BindLocked(state, state.plugin, locale);
  return {};
}

Result<Translator> Tfunc(std::span<const std::string> locales) {
  std::string locale = MatchFrameworkLocale(locales, [](std::string_view candidate) {
    return HasAsset(FrameworkCatalogName(candidate));
  });
  Bindings& state = State();
  std::lock_guard lock(state.mutex);
  if (Status loaded = LoadCatalogLocked(state, FrameworkCatalogName(locale), locale, true);
      !loaded) {
    return std::unexpected(loaded.error());
  }
  return Translator(locale);
}

Status InitFrameworkTranslations(std::string_view host_locale) {
  const std::string locales[] = {std::string(host_locale)};
  auto translator = Tfunc(locales);
  if (!translator) return std::unexpected(translator.error());
  Bindings& state = State();
  std::lock_guard lock(state.mutex);
  BindLocked(state, state.framework, translator->locale());
  return {};
}

std::string PluginLocale() { return Bound(State().plugin, false).locale(); }

std::string FrameworkLocale() { return Bound(State().framework, true).locale(); }

std::string FrameworkT(std::string_view id, const TemplateArgs& args) {
  return Bound(State().framework, true)(id, args);
}

}  // namespace i18n

std::string T(std::string_view id, const TemplateArgs& args) {
  return i18n::Bound(i18n::State().plugin, false)(id, args);
}

}  // namespace vn
