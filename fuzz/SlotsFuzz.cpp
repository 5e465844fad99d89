// A received slot block of any length and content: parsed, stored in its slot,
// and shown as the grid's texts in two locales; then its name edited as the grid
// would, and undone. The store lives on across inputs, as it does across the
// blocks of a read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/AnsiText.h"
#include "slots/SlotEdit.h"
#include "slots/SlotProtocol.h"
#include "slots/SlotStore.h"
#include "slots/SlotTexts.h"

namespace {

dz::SlotStore g_store;
const dz::NumberFormat kGerman{",", "."};
const dz::NumberFormat kEnglish{".", ","};

std::size_t touch(const dz::SlotRowTexts& row)
{
    std::size_t n = 0;
    for (const auto& cell : row) {
        n += cell ? cell->size() : 0;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto block = dz::parseSlotBlock(data, static_cast<int>(size));
    if (!block) {
        return 0;
    }
    if (block->slot < 1 || block->slot > dz::slot::kCount || block->carried < 0 ||
        block->record + block->carried > data + size) {
        __builtin_trap();
    }
    g_store.readSlot(block->slot, block->record, block->carried);
    const dz::SlotRecord record = g_store.record(block->slot);
    if (!g_store.held(block->slot) ||
        !std::equal(block->record, block->record + block->carried, record.bytes.begin())) {
        __builtin_trap();
    }
    volatile std::size_t n = touch(dz::slotRowTexts(record, kGerman)) + touch(dz::slotRowTexts(record, kEnglish));
    (void)n;
    // The name as the grid shows it, and back as the editor would store it; undone, the record is as read.
    const std::string shown = dz::fromAnsi(std::string(reinterpret_cast<const char*>(record.bytes.data()) + 18, 17));
    const auto change = g_store.nameChange(block->slot, dz::nameField(dz::toAnsi(shown)));
    if (!change) {
        __builtin_trap();
    }
    const dz::SlotChange undo = g_store.apply(*change);
    g_store.apply(undo);
    if (g_store.record(block->slot) != record || g_store.modified()) {
        __builtin_trap();
    }
    return 0;
}
