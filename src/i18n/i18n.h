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
enum class CatalogKind;

/// The host framework's translation function (its "FAILED", "OK", prompt and trace messages).
/// Until InitFrameworkTranslations runs, the English catalog is used.
std::string FrameworkT(std::string_view id, const TemplateArgs& args = {});

/// A translation function bound to one language of a translation store. It searches the
/// catalog it serves (the plug-in's or the framework's) first, then the other one.
class Translator {
 public:
  /// Bound to `locale` (for example "de_DE") of `store` (the shared store when null), serving
  /// the plug-in catalog unless `framework`.
  explicit Translator(std::string_view locale, const TranslationStore* store = nullptr,
                      bool framework = false);
  std::string operator()(std::string_view id, const TemplateArgs& args = {}) const;
  /// The locale as it was named, for example "zh_Hant".
  const std::string& locale() const { return locale_; }

 private:
  std::string locale_;
  std::string language_key_;
  const TranslationStore* store_;
  bool framework_;
};

/// Chooses the plug-in catalog at start-up from the host configuration's `Locale` or else the
/// system locale, and binds `T` to it. Nothing is read until the first text is asked for.
Status InitPluginTranslations(std::string_view host_locale, const Environment& env);

/// Binds `FrameworkT` to the framework catalog matching the host `Locale` (English when none
/// does).
Status InitFrameworkTranslations(std::string_view host_locale);

/// The framework translation function for the first usable of `locales`: matches language tags
/// against the framework catalogs.
Result<Translator> Tfunc(std::span<const std::string> locales);

/// The locales `T` and `FrameworkT` are bound to.
std::string PluginLocale();
std::string FrameworkLocale();

/// Resource names of the catalogs of a locale.
std::string PluginCatalogName(std::string_view locale);
std::string FrameworkCatalogName(std::string_view locale);

}  // namespace i18n
}  // namespace vn
