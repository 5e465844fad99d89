// A memory file of any length and content: taken into the slot store (or refused),
// every slot shown as the grid's texts, and written out again as the save would,
// byte for byte.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "slots/MemoryImage.h"
#include "slots/SlotStore.h"
#include "slots/SlotTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::vector<uint8_t> file(data, data + size);
    const std::optional<dz::MemoryImage> image = dz::readMemoryImage(file);
    if (image.has_value() != (size >= static_cast<std::size_t>(dz::slot::kStoreSize))) {
        __builtin_trap();
    }
    if (!image) {
        return 0;
    }
    dz::SlotStore store;
    store.load(image->records, image->tail);
    if (!store.complete() || store.modified()) {
        __builtin_trap();  // a file's slots are all held, and all in that file
    }
    const dz::NumberFormat format{",", "."};
    volatile std::size_t n = 0;
    dz::MemoryImage saved;
    for (int slot = 1; slot <= dz::slot::kCount; ++slot) {
        for (const auto& cell : dz::slotRowTexts(store.record(slot), format)) {
            n = n + (cell ? cell->size() : 0);
        }
        saved.records[static_cast<std::size_t>(slot - 1)] = store.record(slot);
    }
    saved.tail = store.tail();
    if (dz::memoryImageBytes(saved) != file) {
        __builtin_trap();  // what a save writes is what was loaded
    }
    return 0;
}
