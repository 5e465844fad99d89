// Any text read as a slot CSV file, and any bytes taken as a store of records.
// What is read must come back the same through another export and import:
// export(import(x)) is stable, and import(export(records)) gives the records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "slots/SlotCsv.h"

namespace {

bool same(const std::vector<dz::CsvSlot>& a, const std::vector<dz::CsvSlot>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].slot != b[i].slot || a[i].record.bytes != b[i].record.bytes) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<uint8_t> bytes(data, data + size);

    // The same bytes as records, for the lines without Record to start from.
    dz::HeldRecords base;
    for (std::size_t at = 0; at < bytes.size() && at / 256 < base.size(); at += 256) {
        dz::SlotRecord r;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), std::min<std::size_t>(256, bytes.size() - at),
                    r.bytes.begin());
        base[at / 256] = r;
    }
    const dz::CsvSlots read = dz::csvToSlots(text, base);
    if (read.error) {
        if (read.error->line < 1 || !read.entries.empty()) {
            __builtin_trap();  // a refused text names a line and gives nothing
        }
    } else {
        const std::string exported = dz::slotsToCsv(read.entries);
        const dz::CsvSlots again = dz::csvToSlots(exported);
        if (again.error || !same(again.entries, read.entries) || dz::slotsToCsv(again.entries) != exported) {
            __builtin_trap();
        }
    }

    // Every record the bytes hold comes back whole through a table, and needs no base.
    const dz::CsvSlots table = dz::csvToSlots(dz::slotsToCsv(bytes));
    const std::size_t records = std::min<std::size_t>((size + 255) / 256, dz::slot::kCount);
    if (table.error || table.entries.size() != records) {
        __builtin_trap();
    }
    // A last record cut short reads as zero where it ends.
    for (const dz::CsvSlot& s : table.entries) {
        for (std::size_t i = 0; i < s.record.bytes.size(); ++i) {
            const std::size_t at = static_cast<std::size_t>(s.slot - 1) * 256 + i;
            if (s.record.bytes[i] != (at < size ? bytes[at] : 0)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
