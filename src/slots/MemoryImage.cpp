/*
 * Converts between a memory file's raw bytes and a MemoryImage: the first kStoreSize bytes are
 * split into the fixed-size records in order, and everything after them becomes the tail;
 * memoryImageBytes joins them back in the same order.
 */
#include "slots/MemoryImage.h"

#include <algorithm>

namespace dz {

std::optional<MemoryImage> readMemoryImage(std::span<const uint8_t> bytes)
{
    if (bytes.size() < static_cast<std::size_t>(slot::kStoreSize)) {
        return std::nullopt;
    }
    MemoryImage image;
    auto at = bytes.begin();
    for (SlotRecord& r : image.records) {
        // The size check above keeps every copy within the span.
        std::copy_n(at, slot::kRecordSize, r.bytes.begin());
        at += slot::kRecordSize;
    }
    image.tail.assign(at, bytes.end());
    return image;
}

std::vector<uint8_t> memoryImageBytes(const MemoryImage& image)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(slot::kStoreSize + image.tail.size());
    for (const SlotRecord& r : image.records) {
        bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
    }
    bytes.insert(bytes.end(), image.tail.begin(), image.tail.end());
    return bytes;
}

}  // namespace dz
