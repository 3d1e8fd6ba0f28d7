#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "core/env.h"
#include "core/result.h"

namespace vn {

/// The bounds of one listing read page by page, so that a broken server or proxy cannot keep a
/// command fetching for ever: at most VN_MAX_LIST_ENTRIES entries (1,000,000 unless set) and
/// VN_MAX_LIST_PAGES pages (100,000 unless set).
class ListingGuard {
 public:
  static constexpr long long kDefaultMaxEntries = 1'000'000;
  static constexpr long long kDefaultMaxPages = 100'000;

  explicit ListingGuard(const Environment& env = ProcessEnvironment());

  /// Counts one fetched page of `entries` entries; fails once the entries are past their bound.
  Status Add(std::size_t entries);
  /// Whether a page whose entries hash to `fingerprint` (PageHash) came already: a listing read
  /// by offset whose server ignores the offset repeats itself.
  bool Seen(std::uint64_t fingerprint);
  /// Whether another page may be fetched; fails once the pages reached their bound.
  Status Next() const;

  long long pages() const { return pages_; }

 private:
  long long max_entries_;
  long long max_pages_;
  long long entries_ = 0;
  long long pages_ = 0;
  std::unordered_set<std::uint64_t> seen_;
};

/// A running hash of a page's content (FNV-1a), fed entry by entry.
class PageHash {
 public:
  void Add(std::string_view bytes);
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

}  // namespace vn
