#include "i18n/translation_store.h"

#include <mutex>

#include "core/strings.h"
#include "i18n/catalog_parser.h"
#include "i18n/template.h"

namespace vn::i18n {

std::string TranslationStore::LanguageKey(std::string_view locale) {
  std::string key = ToLower(locale);
  for (char& c : key) {
    if (c == '_') c = '-';
  }
  return key;
}

Status TranslationStore::Add(std::string_view locale, std::string_view catalog_json) {
  auto entries = ParseCatalog(catalog_json);
  if (!entries) return std::unexpected(entries.error());
  Messages parsed;
  parsed.reserve(entries->size());
  for (auto& [id, text] : *entries) parsed.insert_or_assign(std::move(id), std::move(text));
  std::unique_lock lock(mutex_);
  Messages& messages = languages_[LanguageKey(locale)];
  if (messages.empty()) {
    messages = std::move(parsed);
  } else {
    for (auto& [id, text] : parsed) messages.insert_or_assign(id, std::move(text));
  }
  return {};
}

const std::string* TranslationStore::Find(std::string_view language_key,
                                          std::string_view id) const {
  auto language = languages_.find(language_key);
  if (language == languages_.end()) return nullptr;
  auto message = language->second.find(id);
  return message == language->second.end() ? nullptr : &message->second;
}

std::string TranslationStore::Translate(std::string_view language_key, std::string_view id,
                                        const TemplateArgs& args) const {
  std::shared_lock lock(mutex_);
  const std::string* text = Find(language_key, id);
  if (text == nullptr) return std::string(id);
  std::string rendered = RenderTemplate(*text, args);
  return rendered.empty() ? std::string(id) : rendered;
}

bool TranslationStore::Contains(std::string_view language_key, std::string_view id) const {
  std::shared_lock lock(mutex_);
  return Find(language_key, id) != nullptr;
}

TranslationStore& SharedStore() {
  static TranslationStore store;
  return store;
}

}  // namespace vn::i18n
