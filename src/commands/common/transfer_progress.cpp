/*
 * Feeds a progress line from an exchange observer, but only when errors go to a terminal and trace
 * output is discarded.
 */
#include "commands/common/transfer_progress.h"

#include "log/trace_printer.h"
#include "ui/process_streams.h"

namespace vn::commands {

namespace {

bool ShowsProgress(ui::UI& ui) {
  return ui::IsTerminal(ui.ErrorWriter()) && trace::CurrentPrinter()->Discards();
}

}  // namespace

TransferProgressScope::TransferProgressScope(ui::UI& ui, Transfer transfer)
    : line_(ui.Writer(), ui.ErrorWriter(), ShowsProgress(ui)) {
  if (!ShowsProgress(ui)) return;
  // observer_ is declared after line_, so it is destroyed first and cannot call into a dead line.
  observer_.emplace([this, transfer](const rest::TransferProgress& progress) {
    if (transfer == Transfer::kDownload) {
      line_.Update(progress.received, progress.receive_total);
    } else {
      line_.Update(progress.sent, progress.send_total);
    }
  });
}

}  // namespace vn::commands
