#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/env.h"

namespace vn::i18n {

/// The locales of the catalogs, in the order the language rules search them.
inline constexpr std::array<std::string_view, 10> kLocales = {
    "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

inline constexpr std::string_view kDefaultLocale = "en_US";

/// Tells whether a catalog exists for a locale such as "de_DE".
using CatalogExists = std::function<bool(std::string_view locale)>;

/// The system locale: the first non-empty of LC_ALL, LC_MESSAGES and LANG without its
/// ".codeset" and "@modifier"; empty for "C", "POSIX" or when none is set.
std::string DetectSystemLocale(const Environment& env);

/// The locale of the plug-in catalog: the host locale when a catalog has exactly that name;
/// else the best match of the host locale (when set) or of the system locale among the catalogs
/// that exist; else en_US.
std::string ChoosePluginLocale(std::string_view host_locale, std::string_view system_locale,
                               const CatalogExists& exists);

/// The locale of the framework catalog for a list of wanted locales (each may hold several
/// comma-separated language tags); en_US when none matches.
std::string MatchFrameworkLocale(std::span<const std::string> wanted, const CatalogExists& exists);

}  // namespace vn::i18n
