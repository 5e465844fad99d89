#pragma once
// The three slot transfers with the receiver and the slot blocks that answer a read.
// Each exchange sends one request and waits until a slot block or a reply code has
// come, the watchdog has fired or the link has gone.
//
//   read:  10 -> slot block (slot 1), 10 -> slot block (slot 2), ... 63 times
//   write: 11 01 00 00 <record 1> -> 00, 11 02 00 00 <record 2> -> 00, ...
//   clear: 11 01 00 00 <zeros>    -> 00, ...
//
// A write or a clear first reads the receiver's slots into a backup file, and reads
// them again afterwards to compare: nothing is overwritten unseen.

#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "link/DeviceLink.h"
#include "slots/SlotBackups.h"
#include "slots/SlotCsv.h"
#include "slots/SlotProtocol.h"
#include "slots/SlotReport.h"
#include "slots/SlotStore.h"
#include "slots/SlotView.h"

namespace dz {

class SlotTransfer {
public:
    // Three slots in a row that do not come end a read: the receiver has stopped answering.
    static constexpr int kMissesInRow = 3;

    SlotTransfer(DeviceLink& link, SlotStore& store, SlotView& view, SlotBackups backups = SlotBackups());
    SlotTransfer(const SlotTransfer&) = delete;
    SlotTransfer& operator=(const SlotTransfer&) = delete;

    // "Laden vom KAV72": asks for every slot and stores each one that comes. A slot that
    // does not come costs its watchdog wait; a lost link ends the read.
    SlotOutcome readAll();
    // "Speichern im KAV72": the slots the store holds as they are now; never one it does not.
    SlotOutcome writeAll();
    // The given records, and no other slot.
    SlotOutcome writeRecords(const HeldRecords& records);
    // A table, applied to the receiver's slots as the backup read finds them.
    SlotOutcome writeTable(const SlotTable& table);
    // "Alles Löschen", once confirmed.
    SlotOutcome clearAll();

    // Ends the running transfer after the slot in flight.
    void stop() { m_stopped = true; }
    bool running() const { return m_running; }
    // What the running transfer does.
    SlotTask task() const { return m_task; }

private:
    class Run;
    struct Read {
        std::bitset<slot::kCount + 1> came;
        std::array<SlotRecord, slot::kCount + 1> records{};
        std::array<int, slot::kCount + 1> carried{};  // record bytes each slot's block carried
        int badBlocks = 0;
        bool linkLost = false;
        bool stopped = false;
        std::vector<int> missing() const;
    };
    // What goes out, given what the receiver holds now; or why nothing may.
    using Plan = std::function<std::variant<HeldRecords, QString>(const HeldRecords& receiver)>;

    // Asks for every slot; `took` is told of each block as it comes.
    Read readSlots(SlotPhase phase, const std::function<void(int slot, const uint8_t*, int carried)>& took);
    SlotOutcome changeSlots(SlotTask task, const Plan& plan);
    // Sends each slot's request; stops at the first one not acknowledged.
    void sendSlots(SlotTask task, const HeldRecords& records, SlotOutcome& outcome);
    void verify(const HeldRecords& sent, SlotOutcome& outcome);

    DeviceLink& m_link;
    SlotStore& m_store;
    SlotView& m_view;
    SlotBackups m_backups;
    SlotTask m_task = SlotTask::Read;
    bool m_running = false;
    bool m_stopped = false;
};

}  // namespace dz
