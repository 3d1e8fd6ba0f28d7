#include "commands/common/page_loop.h"

#include "commands/common/command_env.h"
#include "i18n/i18n.h"

namespace vn::commands {

void RunPageLoop(ui::UI& ui, std::string_view empty_text, const PageFetcher& fetch) {
  long long page = 1;
  bool more = true;
  while (more) {
    Result<ListingPage> listing = fetch(page);
    // A reader that went away ends the listing without a word: nothing printed would arrive.
    if (ui.OutputFailed()) return;
    if (!listing) {
      ReportApiFailure(ui, listing.error());
      return;
    }
    if (listing->json) {
      PrintJson(ui, *listing->json);
      return;
    }
    if (listing->empty) {
      ui.Ok();
      ui.Print(empty_text);
      return;
    }
    if (listing->print) listing->print();
    if (ui.OutputFailed()) return;
    if (page < listing->pages) {
      ++page;
      Result<bool> next = ui.ConfirmWithDefault(
          true, T("CMD_NEXT_PAGE_PROMPT", {{"CurrentPage", std::to_string(page)},
                                           {"TotalPages", std::to_string(listing->pages)}}));
      if (ui.OutputFailed()) return;
      if (!next) {
        ReportApiFailure(ui, next.error());
        return;
      }
      more = *next;
    } else {
      more = false;
    }
  }
  ui.Ok();
}

}  // namespace vn::commands
