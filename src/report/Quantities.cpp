/*
 * Formats byte counts, durations and byte rates in binary units for reports. Sizes, durations
 * under a minute and rates of a MiB/s or more carry one decimal via snprintf. Smaller rates and
 * longer durations are whole numbers, truncated rather than rounded.
 */
#include "report/Quantities.h"

#include <cstdio>

namespace dz {

namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * 1024;

std::string oneDecimal(double value, const char* unit)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

}  // namespace

std::string sizeText(int64_t bytes)
{
    if (bytes < kKiB) {
        return countText(bytes, "byte", "bytes");
    }
    if (bytes < kMiB) {
        // 1536 bytes is 1.5 KiB; anything from 1 MiB up is shown in MiB.
        return oneDecimal(static_cast<double>(bytes) / kKiB, "KiB");
    }
    return oneDecimal(static_cast<double>(bytes) / kMiB, "MiB");
}

std::string durationText(int64_t ms)
{
    if (ms < 60000) {
        return oneDecimal(static_cast<double>(ms) / 1000.0, "s");
    }
    // 118000 ms becomes 118 s, then "1 min 58 s". Below a minute the tenths are kept instead, so
    // 21300 ms is "21.3 s".
    const int64_t seconds = ms / 1000;
    return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
}

std::string rateText(int64_t bytes, int64_t ms)
{
    if (ms <= 0) {
        return {};
    }
    // Integer division truncates: 50000 bytes in 1000 ms is 50000 bytes/s, which is 48 KiB/s, not
    // 48.8.
    const int64_t perSecond = bytes * 1000 / ms;
    if (perSecond < kKiB) {
        return std::to_string(perSecond) + " bytes/s";
    }
    if (perSecond < kMiB) {
        return std::to_string(perSecond / kKiB) + " KiB/s";
    }
    return oneDecimal(static_cast<double>(perSecond) / kMiB, "MiB/s");
}

std::string countText(int64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace dz
