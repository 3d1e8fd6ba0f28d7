#include "rest/transfer_observer.h"

namespace vn::rest {

namespace {
const TransferObserver* current = nullptr;
}  // namespace

ScopedTransferObserver::ScopedTransferObserver(TransferObserver observer)
    : observer_(std::move(observer)), previous_(current) {
  current = &observer_;
}

ScopedTransferObserver::~ScopedTransferObserver() { current = previous_; }

const TransferObserver* CurrentTransferObserver() { return current; }

}  // namespace vn::rest
