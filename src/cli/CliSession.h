#pragma once
// The command line's one link to the receiver. It opens the link as the window
// does at start, synchronizes, and runs the window's own operations through the
// command line's views. Everything the program does with the link is in here.

#include <QString>

#include <functional>

#include <memory>
#include <optional>
#include <variant>

#include "link/LinkConfig.h"
#include "scan/ScanView.h"
#include "slots/SlotStore.h"
#include "slots/SlotTransfer.h"
#include "slots/SlotView.h"
#include "update/UpdateTransfer.h"

namespace dz {

class DeviceLink;
class ScanOperation;

class CliSession {
public:
    explicit CliSession(LinkConfig config);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // Opens the link; the message for the user when the receiver is not there.
    std::optional<QString> open();
    // "Synchronize": which image runs, 85 (pocket software) or 90 (factory image),
    // or the message for the user when the receiver did not say.
    std::variant<int, QString> synchronize();
    // The receiver's versions ("LAN V05; KAV0054 V107"); empty when none came.
    QString requestVersion();

    UpdateOutcome update(PreparedUpdate update, UpdateView& view);
    ScanOutcome scan(ScanView& view);
    SlotOutcome readSlots(SlotStore& store, SlotView& view);
    SlotOutcome writeSlots(const HeldRecords& records, SlotView& view);
    SlotOutcome writeTable(const SlotTable& table, SlotView& view);
    SlotOutcome clearSlots(SlotView& view);

    // Ctrl+C: a slot transfer stops after the slot in flight, a scan is cancelled, any
    // other wait ends at once.
    void interrupt();

    bool linkUp() const;
    // Set once the link was lost: the message for it.
    const QString& linkLost() const { return m_linkLost; }

    void close();

private:
    // Runs a slot transfer that interrupt() can reach.
    SlotOutcome runSlots(SlotStore& store, SlotView& view, const std::function<SlotOutcome(SlotTransfer&)>& run);

    LinkConfig m_config;
    std::unique_ptr<DeviceLink> m_link;
    QString m_version;
    QString m_linkLost;
    SlotTransfer* m_slots = nullptr;
    ScanOperation* m_scan = nullptr;
};

}  // namespace dz
