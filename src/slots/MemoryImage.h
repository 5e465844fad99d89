#pragma once
// A memory file's bytes: the 63 slot records back to back, no header, and whatever
// a longer file holds beyond them, carried as it is.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "slots/SlotRecord.h"

namespace dz {

struct MemoryImage {
    std::array<SlotRecord, slot::kCount> records{};
    std::vector<uint8_t> tail;  // what the file holds beyond the 63 records
};

// Nothing for fewer bytes than the 63 records need.
std::optional<MemoryImage> readMemoryImage(std::span<const uint8_t> bytes);
std::vector<uint8_t> memoryImageBytes(const MemoryImage& image);

}  // namespace dz
