#pragma once
// Amounts as people read them: sizes in bytes, KiB and MiB, durations, rates,
// and a count with its noun in the singular or the plural.

#include <cstdint>
#include <string>

namespace dz {

// "512 bytes", "1.5 KiB", "1.0 MiB".
std::string sizeText(int64_t bytes);
// "0.9 s", "21.3 s", "1 min 58 s".
std::string durationText(int64_t ms);
// "49 KiB/s"; empty when no time has passed.
std::string rateText(int64_t bytes, int64_t ms);
// "1 slot", "63 slots".
std::string countText(int64_t n, const char* one, const char* many);

}  // namespace dz
