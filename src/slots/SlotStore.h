#pragma once
// The memory slots as the program holds them, and the one place they change: for
// each of the 63 slots its record, whether it is held at all and where it came
// from. A slot nobody read, loaded or made is not held, and nothing sends it or
// saves it as zeros. Whether there is anything to lose follows from the records
// themselves: a held slot is safe while its record is what the receiver was last
// seen to hold there, or what the memory file opened or saved last holds.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "slots/SlotRecord.h"

namespace dz {

enum class SlotOrigin : uint8_t { None, Read, File, Edit, Paste, Import };

struct SlotState {
    SlotRecord record;
    SlotOrigin origin = SlotOrigin::None;

    bool held() const { return origin != SlotOrigin::None; }
    bool operator==(const SlotState&) const = default;
};

// Some slots' states after a change, by slot number. Applying one to the store gives
// back the change that undoes it: bytes and held marks go back together.
struct SlotChange {
    std::vector<std::pair<int, SlotState>> states;

    bool empty() const { return states.empty(); }
    // The first and last slot it touches; 0 and 0 when it is empty.
    std::pair<int, int> span() const;
};

class SlotStore {
public:
    SlotStore();

    const SlotState& state(int slot) const { return m_slots.at(index(slot)); }
    // The record of a held slot; a slot not held reads as zeros.
    const SlotRecord& record(int slot) const { return state(slot).record; }
    bool held(int slot) const { return state(slot).held(); }
    SlotOrigin origin(int slot) const { return state(slot).origin; }
    // Every slot is held.
    bool complete() const;
    bool empty() const;
    // The slots not held, in order.
    std::vector<int> missing() const;
    HeldRecords heldRecords() const;
    std::vector<SlotEntry> heldEntries() const;
    // Bytes a memory file had beyond the 63 records: kept, and saved back with them.
    const std::vector<uint8_t>& tail() const { return m_tail; }
    // The slots the last read asked for and did not get.
    bool missedByLastRead(int slot) const { return m_missed.test(index(slot)); }

    // Changes the user makes, built without touching the store. Nothing for a slot that
    // is not held: its other bytes are unknown, so a field alone cannot make a record.
    std::optional<SlotChange> nameChange(int slot, std::string_view field) const;
    std::optional<SlotChange> numberChange(int slot, int number) const;
    // Whole records: into held slots or not.
    SlotChange recordsChange(const std::vector<SlotEntry>& entries, SlotOrigin origin) const;
    // Sets the slots to the states the change gives and returns the change that undoes it.
    SlotChange apply(const SlotChange& change);

    // A read's block: the record bytes it carried, over what the slot held; the rest of a
    // record not held reads as zeros.
    void readSlot(int slot, const uint8_t* bytes, int carried);
    // A read has ended; `missing` are the slots it asked for and did not get. A complete
    // read leaves exactly the 63 records the receiver sent.
    void endRead(const std::vector<int>& missing);
    // A memory file replaces everything: all 63 records and what lies beyond them.
    void load(const std::array<SlotRecord, slot::kCount>& records, std::vector<uint8_t> tail);
    // The held slots are in a file now, as they are.
    void markSaved();
    // The receiver read back `record` in `slot` after a write or a clear.
    void markWritten(int slot, const SlotRecord& record);

    // A held slot whose record is neither on the receiver nor in the last file.
    bool modified() const;
    std::vector<int> modifiedSlots() const;

    // Told after every change to records or held marks, with the first and last slot.
    std::function<void(int first, int last)> changed;

private:
    static std::size_t index(int slot) { return static_cast<std::size_t>(slot - 1); }
    void set(int slot, const SlotState& state);
    void tell(int first, int last) const;
    bool safe(int slot) const;
    std::vector<int> slotsWhere(const std::function<bool(int slot)>& test) const;

    std::array<SlotState, slot::kCount> m_slots{};
    std::vector<uint8_t> m_tail;
    std::bitset<slot::kCount> m_missed;
    // Where each slot's record is kept outside the program, as far as it knows.
    HeldRecords m_onReceiver;
    HeldRecords m_inFile;
};

}  // namespace dz
