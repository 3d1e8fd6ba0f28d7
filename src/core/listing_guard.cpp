#include "core/listing_guard.h"

#include <string>

#include "core/strings.h"

namespace vn {

namespace {

// A positive whole number from the environment, else `fallback` (an unset, empty or
// unreadable value does not lift the bound).
long long Bound(const Environment& env, const char* name, long long fallback) {
  std::optional<long long> value = ParseInt(env.Get(name));
  return value && *value > 0 ? *value : fallback;
}

}  // namespace

ListingGuard::ListingGuard(const Environment& env)
    : max_entries_(Bound(env, "VN_MAX_LIST_ENTRIES", kDefaultMaxEntries)),
      max_pages_(Bound(env, "VN_MAX_LIST_PAGES", kDefaultMaxPages)) {}

Status ListingGuard::Add(std::size_t entries) {
  ++pages_;
  entries_ += static_cast<long long>(entries);
  if (entries_ > max_entries_) {
    return Fail("the listing stopped: more than " + std::to_string(max_entries_) +
                " entries (VN_MAX_LIST_ENTRIES sets the bound)");
  }
  return {};
}

bool ListingGuard::Seen(std::uint64_t fingerprint) { return !seen_.insert(fingerprint).second; }

Status ListingGuard::Next() const {
  if (pages_ >= max_pages_) {
    return Fail("the listing stopped: more than " + std::to_string(max_pages_) +
                " pages (VN_MAX_LIST_PAGES sets the bound)");
  }
  return {};
}

void PageHash::Add(std::string_view bytes) {
  for (unsigned char c : bytes) {
    value_ ^= c;
    value_ *= 1099511628211ull;
  }
  // The length ends each entry, so that "ab","c" and "a","bc" differ.
  std::uint64_t size = bytes.size();
  for (int i = 0; i < 8; ++i, size >>= 8) {
    value_ ^= size & 0xff;
    value_ *= 1099511628211ull;
  }
}

}  // namespace vn
