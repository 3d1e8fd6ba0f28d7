#include "commands/common/page_loop.h"

#include <algorithm>

#include "commands/common/command_env.h"
#include "core/listing_guard.h"
#include "i18n/i18n.h"

namespace vn::commands {

Status RunPageLoop(ui::UI& ui, std::string_view empty_text, const PageFetcher& fetch) {
  ListingGuard guard;
  long long page = 1;
  // The first answer's page count bounds the listing: a later answer that claims more pages
  // cannot lead it on.
  long long last = 1;
  for (;;) {
    Result<ListingPage> listing = fetch(page);
    // A reader that went away ends the listing without a word: nothing printed would arrive.
    if (ui.OutputFailed()) return OutputFailure();
    if (!listing) return ApiFailure(listing.error());
    if (listing->json) {
      PrintJson(ui, *listing->json);
      return {};
    }
    if (listing->empty) {
      ui.Ok();
      ui.Print(empty_text);
      return {};
    }
    if (Status counted = guard.Add(listing->entries); !counted) return ApiFailure(counted.error());
    if (listing->print) listing->print();
    if (ui.OutputFailed()) return OutputFailure();
    last = page == 1 ? listing->pages : std::min(last, listing->pages);
    if (page >= last) break;
    if (Status next = guard.Next(); !next) return ApiFailure(next.error());
    ++page;
    Result<bool> more = ui.ConfirmWithDefault(
        true, T("CMD_NEXT_PAGE_PROMPT",
                {{"CurrentPage", std::to_string(page)}, {"TotalPages", std::to_string(last)}}));
    if (ui.OutputFailed()) return OutputFailure();
    if (!more) return ApiFailure(more.error());
    if (!*more) break;
  }
  ui.Ok();
  return {};
}

}  // namespace vn::commands
