#pragma once

#include <optional>

#include "rest/transfer_observer.h"
#include "ui/progress_line.h"
#include "ui/ui.h"

namespace vn::commands {

/// Which bytes of an exchange a progress line counts.
enum class Transfer { kDownload, kUpload };

/// A progress line on the terminal's error stream for the exchanges made while it lives,
/// counting the bytes `transfer` names. None when the error stream is not a terminal or while
/// the HTTP trace writes on the same stream. The line is gone once the scope ends, before the
/// command prints anything else. (The commands that use it print no JSON.)
class TransferProgressScope {
 public:
  TransferProgressScope(ui::UI& ui, Transfer transfer);

 private:
  ui::ProgressLine line_;
  std::optional<rest::ScopedTransferObserver> observer_;
};

/// `call()` with a progress line while it runs.
template <typename Call>
auto WithTransferProgress(ui::UI& ui, Transfer transfer, Call&& call) {
  TransferProgressScope progress(ui, transfer);
  return call();
}

}  // namespace vn::commands
