#include "core/listing_guard.h"

#include <cstring>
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
  // Eight bytes at a time, each word mixed in by a multiplication (FNV's prime) and a shift.
  auto mix = [this](std::uint64_t word) {
    value_ = (value_ ^ word) * 1099511628211ull;
    value_ ^= value_ >> 29;
  };
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    mix(word);
  }
  std::uint64_t tail = 0;
  if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  mix(tail);
  // The length ends each entry, so that "ab","c" and "a","bc" differ.
  mix(bytes.size());
}

}  // namespace vn
