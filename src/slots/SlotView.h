#pragma once
// What a slot transfer shows while it runs: the memory-slot page implements it,
// a test or a command-line front end may put anything else in its place. How it
// ended comes back from the call that ran it.

#include "slots/SlotReport.h"

namespace dz {

class SlotView {
public:
    virtual ~SlotView() = default;
    // While a transfer runs, nothing may start another one or change the slots.
    virtual void setTransferRunning(bool running) = 0;
    virtual void showProgress(const SlotProgress& progress) = 0;
    // A slot block came with a length or a slot number no block has; the read goes on.
    virtual void showBadBlock() = 0;
};

}  // namespace dz
