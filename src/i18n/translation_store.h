#pragma once

#include <map>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/result.h"
#include "i18n/i18n.h"

namespace vn::i18n {

/// Translations per language, filled from catalog files; the plug-in and the framework catalogs
/// of one language share an entry.
class TranslationStore {
 public:
  /// The key of a locale in the store: lower case, "_" read as "-" ("de_DE" -> "de-de").
  static std::string LanguageKey(std::string_view locale);

  /// Parses a catalog (a JSON array of {"id", "translation"} objects) and adds its messages to
  /// the language of `locale`.
  Status Add(std::string_view locale, std::string_view catalog_json);

  /// Renders message `id` of the language `language_key`: the id itself when the language has no
  /// such message or the text renders empty.
  std::string Translate(std::string_view language_key, std::string_view id,
                        const TemplateArgs& args) const;

  /// Whether the language holds a message with this id.
  bool Contains(std::string_view language_key, std::string_view id) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Messages = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;

  const std::string* Find(std::string_view language_key, std::string_view id) const;

  mutable std::shared_mutex mutex_;
  std::map<std::string, Messages, std::less<>> languages_;
};

/// The process-wide store behind `T` and `FrameworkT`.
TranslationStore& SharedStore();

}  // namespace vn::i18n
