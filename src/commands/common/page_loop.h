#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/operation.h"
#include "core/result.h"
#include "ui/ui.h"

namespace vn::commands {

/// One fetched page of a listing, as the page-by-page loop sees it.
struct ListingPage {
  /// The answer text in JSON mode: printed as it came, and the listing ends there.
  std::optional<std::string> json;
  /// Whether the page holds no entries.
  bool empty = false;
  /// The page count of the whole listing.
  long long pages = 1;
  /// The number of entries on the page.
  std::size_t entries = 0;
  /// Prints the page's entries (not called for an empty page or in JSON mode).
  std::function<void()> print;
};

/// Fetches page `page` (1-based) of a listing.
using PageFetcher = std::function<Result<ListingPage>(long long page)>;

/// The page-by-page listing loop shared by the list commands: fetches page 1 upwards, prints each
/// page, and between pages asks CMD_NEXT_PAGE_PROMPT (default yes). An API failure or an unreadable
/// answer fails with API_REQUEST_FAILURE (earlier pages stay shown); JSON mode prints the first
/// answer only, without "OK"; an empty page prints "OK" and then `empty_text`; after the last page
/// or a "no", "OK". The last page is the one the first answer names (a later answer may only
/// lower it); past the bounds of ListingGuard the listing fails. A failed write to the output
/// ends it at once with OutputFailure (nothing more printed; the process's exit status tells).
Status RunPageLoop(ui::UI& ui, std::string_view empty_text, const PageFetcher& fetch);

/// RunPageLoop over an operation returning api::Answer<List> for a list with empty():
/// `fetch(page)` calls the operation (in JSON mode when `json`), `print(list, page)` prints one
/// non-empty page (it may consume the list, which is dropped afterwards).
template <typename List, typename Fetch, typename Print>
Status RunListing(ui::UI& ui, bool json, std::string_view empty_text, Fetch&& fetch,
                  Print&& print) {
  // The current answer lives here so that `print` reads it without a copy.
  api::Answer<List> current;
  return RunPageLoop(ui, empty_text, [&](long long page) -> Result<ListingPage> {
    Result<api::Answer<List>> answer = fetch(page);
    if (!answer) return Fail(answer.error());
    current = std::move(*answer);
    ListingPage listing;
    if (json) {
      listing.json = std::move(current.json);
      return listing;
    }
    listing.empty = current.value.empty();
    listing.pages = current.pages;
    listing.entries = current.value.size();
    listing.print = [&current, &print, page] {
      print(current.value, page);
      current.value = List{};  // the page is on screen; free it before the next one arrives
    };
    return listing;
  });
}

}  // namespace vn::commands
