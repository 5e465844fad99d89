/*
 * Holds the state of each of the 63 slots, plus two reference copies: what the receiver is known
 * to hold (m_onReceiver) and what the last loaded or saved file held (m_inFile). A slot counts as
 * modified only when its held record matches neither copy. Edits are built as SlotChange values by
 * the const *Change methods without touching the store. apply then performs them and returns the
 * inverse change for undo. Each mutation ends in tell, which reports the affected slot range to
 * the `changed` callback when one is set.
 */
#include "slots/SlotStore.h"

#include <algorithm>

namespace dz {

// Gives the lowest and highest slot number the change touches. For example, states for slots 5, 2
// and 9 give {2, 9}. An empty change gives {0, 0}, which apply uses to skip notifying.
std::pair<int, int> SlotChange::span() const
{
    if (states.empty()) {
        return {0, 0};
    }
    const auto [low, high] = std::minmax_element(states.begin(), states.end(),
                                                 [](const auto& a, const auto& b) { return a.first < b.first; });
    return {low->first, high->first};
}

SlotStore::SlotStore() = default;

bool SlotStore::complete() const
{
    return std::all_of(m_slots.begin(), m_slots.end(), [](const SlotState& s) { return s.held(); });
}

bool SlotStore::empty() const
{
    return std::none_of(m_slots.begin(), m_slots.end(), [](const SlotState& s) { return s.held(); });
}

std::vector<int> SlotStore::slotsWhere(const std::function<bool(int slot)>& test) const
{
    std::vector<int> out;
    for (int slot = 1; slot <= slot::kCount; ++slot) {
        if (test(slot)) {
            out.push_back(slot);
        }
    }
    return out;
}

std::vector<int> SlotStore::missing() const
{
    return slotsWhere([this](int slot) { return !held(slot); });
}

HeldRecords SlotStore::heldRecords() const
{
    HeldRecords out;
    for (int slot = 1; slot <= slot::kCount; ++slot) {
        if (held(slot)) {
            out[index(slot)] = record(slot);
        }
    }
    return out;
}

std::vector<SlotEntry> SlotStore::heldEntries() const
{
    std::vector<SlotEntry> out;
    for (int slot = 1; slot <= slot::kCount; ++slot) {
        if (held(slot)) {
            out.push_back({slot, record(slot)});
        }
    }
    return out;
}

std::optional<SlotChange> SlotStore::nameChange(int slot, std::string_view field) const
{
    // nullopt means the slot cannot be edited. An empty SlotChange means the edit leaves every
    // byte as it is.
    if (slot < 1 || slot > slot::kCount || !held(slot)) {
        return std::nullopt;
    }
    SlotState s{record(slot), SlotOrigin::Edit};
    // A field longer than 17 bytes is cut at 17.
    const std::size_t n = std::min<std::size_t>(field.size(), slot::kNameLength);
    std::copy_n(field.begin(), n, s.record.bytes.begin() + slot::kNameAt);
    if (s.record == record(slot)) {
        return SlotChange{};
    }
    return SlotChange{{{slot, s}}};
}

std::optional<SlotChange> SlotStore::numberChange(int slot, int number) const
{
    if (slot < 1 || slot > slot::kCount || !held(slot)) {
        return std::nullopt;
    }
    SlotState s{record(slot), SlotOrigin::Edit};
    // The editor sets bits 6 and 7 as well.
    s.record.bytes[slot::kNumberAt] = static_cast<uint8_t>(0xC0 | (number & 0x0F));
    // For example, number 12 gives the byte 0xCC. Number 18 keeps only its low bits and gives
    // 0xC2, so number() reads 2.
    if (s.record == record(slot)) {
        return SlotChange{};
    }
    return SlotChange{{{slot, s}}};
}

SlotChange SlotStore::recordsChange(const std::vector<SlotEntry>& entries, SlotOrigin origin) const
{
    SlotChange change;
    for (const SlotEntry& e : entries) {
        // Out-of-range slots are dropped without notice. A held slot whose record is already the
        // same is left out, so only real differences are applied. An unheld slot is always taken.
        if (e.slot < 1 || e.slot > slot::kCount || (held(e.slot) && record(e.slot) == e.record)) {
            continue;
        }
        change.states.emplace_back(e.slot, SlotState{e.record, origin});
    }
    return change;
}

SlotChange SlotStore::apply(const SlotChange& change)
{
    SlotChange undo;
    for (const auto& [slot, s] : change.states) {
        // The prior state is captured before each set, so applying the returned change restores
        // it.
        undo.states.emplace_back(slot, state(slot));
        set(slot, s);
    }
    const auto [first, last] = change.span();
    // The reported range spans every slot between the lowest and the highest, including untouched
    // ones.
    if (first != 0) {
        tell(first, last);
    }
    return undo;
}

void SlotStore::set(int slot, const SlotState& s)
{
    m_slots.at(index(slot)) = s;
    // A state that is not held gets a zeroed record, so no old bytes remain behind it.
    if (!s.held()) {
        m_slots[index(slot)].record = SlotRecord{};
    }
}

void SlotStore::tell(int first, int last) const
{
    if (changed) {
        changed(first, last);
    }
}

void SlotStore::readSlot(int slot, const uint8_t* bytes, int carried)
{
    // The copy starts from the current record, so a block shorter than 256 bytes overwrites only
    // its first `carried` bytes. A negative count copies nothing.
    SlotState s{record(slot), SlotOrigin::Read};
    std::copy_n(bytes, std::clamp(carried, 0, slot::kRecordSize), s.record.bytes.begin());
    set(slot, s);
    m_onReceiver[index(slot)] = s.record;
    m_missed.reset(index(slot));
    tell(slot, slot);
}

void SlotStore::endRead(const std::vector<int>& missing)
{
    // The missing list replaces the earlier marks rather than adding to them. The tail kept from a
    // loaded file is dropped only after a read that got every slot.
    m_missed.reset();
    for (const int slot : missing) {
        m_missed.set(index(slot));
    }
    if (missing.empty()) {
        m_tail.clear();
    }
    tell(1, slot::kCount);
}

void SlotStore::load(const std::array<SlotRecord, slot::kCount>& records, std::vector<uint8_t> tail)
{
    for (int slot = 1; slot <= slot::kCount; ++slot) {
        set(slot, {records[index(slot)], SlotOrigin::File});
        m_inFile[index(slot)] = records[index(slot)];
    }
    m_tail = std::move(tail);
    m_missed.reset();
    tell(1, slot::kCount);
}

void SlotStore::markSaved()
{
    // Unheld slots become empty in the file copy, so only held records count as saved.
    m_inFile = heldRecords();
    tell(1, slot::kCount);
}

void SlotStore::markWritten(int slot, const SlotRecord& r)
{
    m_onReceiver[index(slot)] = r;
    tell(slot, slot);
}

bool SlotStore::safe(int slot) const
{
    const std::size_t i = index(slot);
    const SlotRecord& r = m_slots[i].record;
    // An optional compares equal only when it holds a record with the same bytes, so a slot never
    // read nor saved is unsafe once held.
    return !m_slots[i].held() || m_onReceiver[i] == r || m_inFile[i] == r;
}

bool SlotStore::modified() const
{
    for (int slot = 1; slot <= slot::kCount; ++slot) {
        if (!safe(slot)) {
            return true;
        }
    }
    return false;
}

std::vector<int> SlotStore::modifiedSlots() const
{
    return slotsWhere([this](int slot) { return !safe(slot); });
}

}  // namespace dz
