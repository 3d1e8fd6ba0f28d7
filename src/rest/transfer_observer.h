#pragma once

#include <cstdint>
#include <functional>

namespace vn::rest {

/// How far the exchange under way has got: bytes of the answer's body received and of the
/// request's body sent, each with its total (0 when not known, as for an answer without
/// Content-Length). Each exchange starts again from 0.
struct TransferProgress {
  std::uint64_t received = 0;
  std::uint64_t receive_total = 0;
  std::uint64_t sent = 0;
  std::uint64_t send_total = 0;
};

using TransferObserver = std::function<void(const TransferProgress&)>;

/// Shows every exchange of the process to `observer` while it lives (a command's long transfer
/// with a progress line); exchanges run one at a time, so there is one observer at most.
class ScopedTransferObserver {
 public:
  explicit ScopedTransferObserver(TransferObserver observer);
  ~ScopedTransferObserver();
  ScopedTransferObserver(const ScopedTransferObserver&) = delete;
  ScopedTransferObserver& operator=(const ScopedTransferObserver&) = delete;

 private:
  TransferObserver observer_;
  const TransferObserver* previous_;
};

/// The observer in force, or null.
const TransferObserver* CurrentTransferObserver();

}  // namespace vn::rest
