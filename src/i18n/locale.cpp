#include "i18n/locale.h"

#include <optional>
#include <vector>

#include "core/strings.h"

namespace vn::i18n {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<std::string_view> ChineseScript(std::string_view region_form) {
  if (region_form == "zh_cn" || region_form == "zh_sg") return "zh_Hans";
  if (region_form == "zh_tw" || region_form == "zh_hk") return "zh_Hant";
  return std::nullopt;
}

// The locale the system setting asks for, before knowing which catalogs exist.
std::string_view MatchSystemLocale(std::string_view system_locale) {
  std::string normalized = ToLower(system_locale);
  if (size_t dash = normalized.find('-'); dash != std::string::npos) normalized[dash] = '_';
  for (std::string_view locale : kLocales) {
    if (EqualFold(normalized, locale)) return locale;
  }
  if (normalized.size() == 5) {
    if (auto script = ChineseScript(normalized)) return *script;
  }
  if (system_locale.size() == 2 && IsLetter(system_locale[0]) && IsLetter(system_locale[1])) {
    std::string language = ToLower(system_locale);
    for (std::string_view locale : kLocales) {
      if (ToLower(locale.substr(0, 2)) == language) return locale;
    }
  }
  return kDefaultLocale;
}

// "fr_FR" -> "fr-fr": the form in which framework locales and language tags are compared.
std::string TagForm(std::string_view locale) {
  std::string tag = ToLower(TrimSpace(locale));
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

std::vector<std::string> LanguageTags(std::string_view locale) {
  std::vector<std::string> tags;
  for (const std::string& part : Split(locale, ",")) {
    std::string tag = TagForm(part.substr(0, part.find(';')));
    if (tag.empty()) continue;
    if (tag == "zh-cn" || tag == "zh-sg") tag = "zh-hans";
    if (tag == "zh-tw" || tag == "zh-hk") tag = "zh-hant";
    tags.push_back(std::move(tag));
  }
  return tags;
}

// The first existing catalog whose tag form begins with `prefix`.
std::optional<std::string_view> CatalogWithPrefix(std::string_view prefix,
                                                  const CatalogExists& exists) {
  for (std::string_view locale : kLocales) {
    if (TagForm(locale).starts_with(prefix) && exists(locale)) return locale;
  }
  return std::nullopt;
}

}  // namespace

std::string DetectSystemLocale(const Environment& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = env.Get(name);
    if (value.empty()) continue;
    value = value.substr(0, value.find_first_of(".@"));
    if (value == "C" || value == "POSIX") return {};
    return value;
  }
  return {};
}

std::string ChoosePluginLocale(std::string_view host_locale, std::string_view system_locale,
                               const CatalogExists& exists) {
  // A host locale that names no catalog exactly (fr-FR, de, EN_us) is read as a system locale
  // would be, so that one misspelt setting still leaves the plug-in usable.
  if (!host_locale.empty() && exists(host_locale)) return std::string(host_locale);
  std::string_view locale = MatchSystemLocale(host_locale.empty() ? system_locale : host_locale);
  return std::string(exists(locale) ? locale : kDefaultLocale);
}

std::string MatchFrameworkLocale(std::span<const std::string> wanted, const CatalogExists& exists) {
  for (const std::string& locale : wanted) {
    if (locale.empty()) continue;
    if (locale == kDefaultLocale) return std::string(kDefaultLocale);
    for (const std::string& tag : LanguageTags(locale)) {
      // The tag and its shorter prefixes, longest first: fr-fr, then fr.
      std::string_view prefix = tag;
      while (!prefix.empty()) {
        if (auto hit = CatalogWithPrefix(prefix, exists)) return std::string(*hit);
        size_t dash = prefix.rfind('-');
        if (dash == std::string_view::npos) break;
        prefix = prefix.substr(0, dash);
      }
    }
  }
  return std::string(kDefaultLocale);
}

}  // namespace vn::i18n
