/*
 * Wraps one DeviceLink for the command line and turns its answers into values or messages for the
 * user. The constructor hooks the link's signals to keep the latest version text and a lost-link
 * message, which open, synchronize and requestVersion then read. Each operation builds its
 * transfer or scan object on the stack over the shared link. While a scan or slot transfer runs, a
 * pointer to it is kept so interrupt() can reach it; the pointer is cleared as soon as the run
 * returns.
 */
#include "cli/CliSession.h"

#include "link/DeviceLink.h"
#include "link/EventWait.h"
#include "link/RecordWalk.h"
#include "scan/ScanOperation.h"
#include "slots/SlotTransfer.h"

namespace dz {

namespace {

// The window's boxes say these in words of their own; a terminal names the address.
const QString kLost = QStringLiteral("the link to the receiver was lost");
const QString kTimeout = QStringLiteral("the receiver did not answer when asked which image runs");

}  // namespace

CliSession::CliSession(LinkConfig config) : m_config(std::move(config)), m_link(std::make_unique<DeviceLink>(m_config))
{
    // An empty text leaves the stored one alone, so requestVersion returns only what arrived with
    // text before RequestVersion returned.
    QObject::connect(m_link.get(), &DeviceLink::versionTextChanged, [this](const QString& text) {
        if (!text.isEmpty()) {
            m_version = text;
        }
    });
    // Once set, this message takes precedence over the generic ones in open and synchronize.
    QObject::connect(m_link.get(), &DeviceLink::linkLost, [this] { m_linkLost = kLost; });
}

CliSession::~CliSession() = default;

std::optional<QString> CliSession::open()
{
    if (!m_link->OpenAtStart()) {
        return QStringLiteral("no receiver answers at %1; is this computer on the receiver's Wi-Fi (KAV Dizuro)?")
            .arg(QString::fromStdString(m_config.device.text()));
    }
    // linkUp is checked only after pumpOnce, so a linkLost handled by then supplies its own
    // message.
    pumpOnce();
    if (!m_link->linkUp()) {
        return m_linkLost.isEmpty() ? kLost : m_linkLost;
    }
    return std::nullopt;
}

std::variant<int, QString> CliSession::synchronize()
{
    if (!m_link->linkUp()) {
        return m_linkLost.isEmpty() ? kLost : m_linkLost;
    }
    const int code = m_link->QueryDeviceMode();
    // Only the factory and pocket codes count as an answer; every other code becomes a message.
    if (code == record::kFactory || code == record::kPocket) {
        return code;
    }
    // A lost link outranks the timeout: a timeout code after a loss reports the loss, not
    // kTimeout.
    if (!m_linkLost.isEmpty()) {
        return m_linkLost;
    }
    if (code == reply::kTimeout) {
        return kTimeout;
    }
    return QStringLiteral("the receiver did not say which image runs (it answered %1)").arg(code);
}

QString CliSession::requestVersion()
{
    // Cleared first, so an empty result means no non-empty version text came during this request.
    m_version.clear();
    m_link->RequestVersion();
    return m_version;
}

UpdateOutcome CliSession::update(PreparedUpdate update, UpdateView& view)
{
    UpdateTransfer transfer(*m_link, view);
    return transfer.run(std::move(update));
}

ScanOutcome CliSession::scan(ScanView& view)
{
    ScanOperation operation(*m_link, view);
    // m_scan points at this local only while run executes; interrupt checks it for null before
    // using it.
    m_scan = &operation;
    const ScanOutcome outcome = operation.run();
    m_scan = nullptr;
    return outcome;
}

SlotOutcome CliSession::runSlots(SlotStore& store, SlotView& view, const std::function<SlotOutcome(SlotTransfer&)>& run)
{
    SlotTransfer transfer(*m_link, store, view);
    // Set and cleared around run, as m_scan is in scan.
    m_slots = &transfer;
    const SlotOutcome outcome = run(transfer);
    m_slots = nullptr;
    return outcome;
}

SlotOutcome CliSession::readSlots(SlotStore& store, SlotView& view)
{
    return runSlots(store, view, [](SlotTransfer& t) { return t.readAll(); });
}

SlotOutcome CliSession::writeSlots(const HeldRecords& records, SlotView& view)
{
    // Writing has nothing to keep, so a throwaway store serves the transfer.
    SlotStore store;
    return runSlots(store, view, [&records](SlotTransfer& t) { return t.writeRecords(records); });
}

SlotOutcome CliSession::writeTable(const SlotTable& table, SlotView& view)
{
    SlotStore store;
    return runSlots(store, view, [&table](SlotTransfer& t) { return t.writeTable(table); });
}

SlotOutcome CliSession::clearSlots(SlotView& view)
{
    SlotStore store;
    return runSlots(store, view, [](SlotTransfer& t) { return t.clearAll(); });
}

void CliSession::interrupt()
{
    // A running slot transfer is checked before a scan; with neither running, the link's current
    // wait is ended.
    if (m_slots != nullptr && m_slots->running()) {
        m_slots->stop();
    } else if (m_scan != nullptr && m_scan->running()) {
        m_scan->cancel();
    } else {
        m_link->interruptWait();
    }
}

bool CliSession::linkUp() const
{
    return m_link->linkUp();
}

void CliSession::close()
{
    m_link->DrainAndClose();
}

}  // namespace dz
