#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/env.h"
#include "core/result.h"

namespace vn {

/// Named template arguments: placeholder name -> text form, e.g. {{"CLI", "kubectl"}}.
using TemplateArgs = std::map<std::string, std::string, std::less<>>;

/// The plug-in translation function: renders message `id` of the chosen locale with `args`.
/// An unknown id renders as the id; a placeholder without an argument as "<no value>".
/// Until InitPluginTranslations runs, the English catalog is used.
std::string T(std::string_view id, const TemplateArgs& args = {});

namespace i18n {

class TranslationStore;

/// The host framework's translation function (its "FAILED", "OK", prompt and trace messages).
/// Until InitFrameworkTranslations runs, the English catalog is used.
std::string FrameworkT(std::string_view id, const TemplateArgs& args = {});

/// A translation function bound to one language of a translation store.
class Translator {
 public:
  /// Bound to `locale` (for example "de_DE") of `store` (the shared store when null).
  explicit Translator(std::string_view locale, const TranslationStore* store = nullptr);
  std::string operator()(std::string_view id, const TemplateArgs& args = {}) const;
  /// The locale as it was named, for example "zh_Hant".
  const std::string& locale() const { return locale_; }

 private:
  std::string locale_;
  std::string language_key_;
  const TranslationStore* store_;
};

/// Chooses the plug-in catalog at start-up from the host configuration's `Locale` (used as it
/// stands when set) or else the system locale, loads it and binds `T` to it. Fails with the
/// catalog's lookup or parse error, which must stop the start-up.
Status InitPluginTranslations(std::string_view host_locale, const Environment& env);

/// Binds `FrameworkT` to the framework catalog matching the host `Locale` (English when none
/// does). Fails with "Could not load asset ..." or "Could not load translations ...".
Status InitFrameworkTranslations(std::string_view host_locale);

/// The framework translation function for the first usable of `locales`: matches language tags
/// against the framework catalogs and loads the one found.
Result<Translator> Tfunc(std::span<const std::string> locales);

/// The locales `T` and `FrameworkT` are bound to.
std::string PluginLocale();
std::string FrameworkLocale();

/// Resource names of the catalogs of a locale.
std::string PluginCatalogName(std::string_view locale);
std::string FrameworkCatalogName(std::string_view locale);

}  // namespace i18n
}  // namespace vn
