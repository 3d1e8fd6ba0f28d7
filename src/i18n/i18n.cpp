/*
 * Binds the plug-in and the framework translation functions to a locale each and sends every text
 * through the bound translator. The init functions choose a locale by asking which catalogs are
 * embedded, then Bind publishes a Translator in one of two atomic slots. T and FrameworkT load
 * their slot without a lock, and an empty slot is first filled with the default locale.
 */
#include "i18n/i18n.h"

#include <atomic>
#include <list>
#include <mutex>

#include "i18n/asset.h"
#include "i18n/locale.h"
#include "i18n/translation_store.h"

namespace vn {
namespace i18n {

namespace {

// Translators are created at most a few times per process and never freed, so `T` can read the
// bound one without a lock.
struct Bindings {
  // Held while `translators` grows or a slot is changed; reading a slot does not need it.
  std::mutex mutex;
  // A list, because adding to it leaves the existing elements in place; the slots and running
  // calls hold pointers to them.
  std::list<Translator> translators;
  std::atomic<const Translator*> plugin{nullptr};
  std::atomic<const Translator*> framework{nullptr};
};

Bindings& State() {
  // Created on the first call, which the language makes thread-safe, so it also works during
  // static initialisation.
  static Bindings bindings;
  return bindings;
}

void Bind(std::atomic<const Translator*>& slot, std::string_view locale, bool framework) {
  Bindings& state = State();
  std::lock_guard lock(state.mutex);
  const Translator* bound = slot.load(std::memory_order_acquire);
  // Binding the same locale again adds no translator. The test is made under the lock, so two
  // threads binding one slot to one locale create a single one.
  if (bound != nullptr && bound->locale() == locale) return;
  // The release store pairs with the acquire load in Bound: whoever sees the pointer also sees the
  // finished translator.
  slot.store(&state.translators.emplace_back(locale, nullptr, framework),
             std::memory_order_release);
}

// The bound translator, English when no init has run.
const Translator& Bound(std::atomic<const Translator*>& slot, bool framework) {
  if (const Translator* bound = slot.load(std::memory_order_acquire)) return *bound;
  // Two threads may both get here; the later one finds the default locale already bound, and Bind
  // returns early.
  Bind(slot, kDefaultLocale, framework);
  return *slot.load(std::memory_order_acquire);
}

}  // namespace

// Locale choice passes this exact name to HasAsset, so it must match the embedded resource name,
// for example "plugin/i18n/resources/de_DE.all.json".
std::string PluginCatalogName(std::string_view locale) {
  return "plugin/i18n/resources/" + std::string(locale) + ".all.json";
}

std::string FrameworkCatalogName(std::string_view locale) {
  return "i18n/resources/" + std::string(locale) + ".all.json";
}

// The store is not owned and must outlive the translator. The language key is worked out once
// here, not at each call.
Translator::Translator(std::string_view locale, const TranslationStore* store, bool framework)
    : locale_(locale),
      language_key_(TranslationStore::LanguageKey(locale)),
      store_(store != nullptr ? store : &SharedStore()),
      framework_(framework) {}

std::string Translator::operator()(std::string_view id, const TemplateArgs& args) const {
  return store_->Translate(language_key_,
                           framework_ ? CatalogKind::kFramework : CatalogKind::kPlugin, id, args);
}

Status InitPluginTranslations(std::string_view host_locale, const Environment& env) {
  std::string locale = ChoosePluginLocale(
      host_locale, DetectSystemLocale(env),
      [](std::string_view candidate) { return HasAsset(PluginCatalogName(candidate)); });
  Bind(State().plugin, locale, false);
  return {};
}

// Returns a translator of its own and leaves the bound ones alone. An empty list gives en_US.
Result<Translator> Tfunc(std::span<const std::string> locales) {
  std::string locale = MatchFrameworkLocale(locales, [](std::string_view candidate) {
    return HasAsset(FrameworkCatalogName(candidate));
  });
  return Translator(locale, nullptr, true);
}

Status InitFrameworkTranslations(std::string_view host_locale) {
  const std::string locales[] = {std::string(host_locale)};
  auto translator = Tfunc(locales);
  if (!translator) return std::unexpected(translator.error());
  // Only the locale name is taken over: `translator` ends with this function, while Bind creates
  // one that stays.
  Bind(State().framework, translator->locale(), true);
  return {};
}

// Asking before any init binds the default locale and returns "en_US"; a later init can still
// replace it.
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
