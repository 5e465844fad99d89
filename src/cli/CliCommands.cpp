#include "cli/CliCommands.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#include "cli/CliSession.h"
#include "cli/CliViews.h"
#include "cli/ConsoleInterrupt.h"
#include "link/RecordWalk.h"
#include "scan/ScanWording.h"
#include "slots/MemoryFile.h"
#include "slots/SlotFile.h"
#include "slots/SlotRecord.h"
#include "slots/SlotWording.h"
#include "update/UpdateStart.h"
#include "update/UpdateWording.h"

namespace dz {

namespace {

class Command {
public:
    Command(const CliRequest& request, const LinkConfig& link, const CliConsole& console)
        : m_request(request),
          m_link(link),
          m_console(console),
          m_progress(console.progress, console.err, {}, console.width)
    {
    }

    int run();

private:
    int info();
    int update();
    int scan();
    int memorySlots();
    int convert();
    // A slot file as records (a memory file) or as a table; the message when it cannot be read.
    std::optional<QString> readSlotFile(const QString& path, std::optional<MemoryFileContent>& memory,
                                        std::optional<SlotTable>& table);
    int interrupted(const QString& message)
    {
        m_progress.finish();
        m_console.err(QStringLiteral("dizuro-cli: %1\n").arg(message));
        return exitStatus::kInterrupted;
    }
    bool wasInterrupted() const { return m_interrupt && m_interrupt->happened(); }

    int fail(const QString& message)
    {
        m_progress.finish();
        m_console.err(QStringLiteral("dizuro-cli: %1\n").arg(message));
        return exitStatus::kFailed;
    }
    // Opens the link and asks which image runs, as the window does before anything else.
    // Sets `image` (85 or 90); otherwise says why and gives the exit status.
    std::optional<int> openAndSynchronize(CliSession& session, int& image)
    {
        if (const std::optional<QString> error = session.open()) {
            return fail(*error);
        }
        const std::variant<int, QString> mode = session.synchronize();
        if (const auto* error = std::get_if<QString>(&mode)) {
            return failAfterLink(session, *error);
        }
        image = std::get<int>(mode);
        return std::nullopt;
    }
    // The window shows a lost link in a box of its own before the operation's message.
    int failAfterLink(CliSession& session, const QString& message)
    {
        if (!session.linkLost().isEmpty() && session.linkLost() != message) {
            fail(session.linkLost());
        }
        return fail(message);
    }

    const CliRequest& m_request;
    const LinkConfig& m_link;
    const CliConsole& m_console;
    Progress m_progress;
    CliSession* m_session = nullptr;  // the one a Ctrl+C reaches
    std::unique_ptr<ConsoleInterrupt> m_interrupt;
};

int Command::run()
{
    if (m_console.catchInterrupts) {
        m_interrupt = std::make_unique<ConsoleInterrupt>([this] {
            if (m_session != nullptr) {
                m_session->interrupt();
            }
        });
    }
    switch (m_request.command) {
        case CliCommand::Info:
            return info();
        case CliCommand::Update:
            return update();
        case CliCommand::Scan:
            return scan();
        case CliCommand::SlotsConvert:
            return convert();
        case CliCommand::SlotsRead:
        case CliCommand::SlotsWrite:
        case CliCommand::SlotsClear:
            return memorySlots();
    }
    return exitStatus::kUsage;
}

int Command::info()
{
    CliSession session(m_link);
    int image = 0;
    if (const std::optional<int> failed = openAndSynchronize(session, image)) {
        return *failed;
    }
    const QString version = session.requestVersion();
    if (version.isEmpty()) {
        return failAfterLink(session, QStringLiteral("Timeout: Device doesn't respond! (no versions came)"));
    }
    m_console.out(QStringLiteral("WLAN Access to Device: %1\n").arg(QString::fromStdString(m_link.device.text())));
    m_console.out(QStringLiteral("Versions: %1\n").arg(version));
    m_console.out(image == record::kFactory ? QStringLiteral("Factory Image active\n")
                                            : QStringLiteral("Dizuro Software active\n"));
    session.close();
    return exitStatus::kDone;
}

int Command::update()
{
    const QString path = m_request.input;
    const QString suffix = QFileInfo(path).suffix();
    UpdateChoice choice;
    choice.fileChosen = true;
    choice.firmwarePath = std::filesystem::path(path.toStdU16String());
    choice.linkUp = true;  // the link is checked when it is opened, after the file
    const UpdateTarget target = m_request.target.value_or(
        suffix.compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0 ? UpdateTarget::Lan : UpdateTarget::Pocket);
    const bool chosen = m_request.target || suffix.compare(QLatin1String("kpf"), Qt::CaseInsensitive) == 0 ||
                        suffix.compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0;
    choice.pocketChecked = chosen && target == UpdateTarget::Pocket;
    choice.lanChecked = chosen && target == UpdateTarget::Lan;
    std::variant<PreparedUpdate, UpdateRefusal> prepared = prepareUpdate(choice);
    if (const auto* refusal = std::get_if<UpdateRefusal>(&prepared)) {
        return fail(updateRefusalForTerminal(*refusal));
    }
    PreparedUpdate& ready = std::get<PreparedUpdate>(prepared);

    // The window offers the transfer only once the receiver has said which image runs.
    CliSession session(m_link);
    int image = 0;
    if (const std::optional<int> failed = openAndSynchronize(session, image)) {
        return *failed;
    }
    CliUpdateView view(m_progress);
    m_session = &session;
    const UpdateOutcome outcome = session.update(std::move(ready), view);
    m_session = nullptr;
    m_progress.finish();
    if (!outcome.ok()) {
        const QString aftermath = updateAftermath(outcome);
        if (wasInterrupted()) {
            return interrupted(QStringLiteral("stopped. ") + aftermath);
        }
        return failAfterLink(session, StatusText(outcome) + QLatin1Char('\n') + aftermath);
    }
    session.close();
    m_console.out(updateSummary(outcome) + QLatin1Char('\n'));
    return exitStatus::kDone;
}

int Command::scan()
{
    CliSession session(m_link);
    if (const std::optional<QString> error = session.open()) {
        return fail(*error);
    }
    CliScanView view(m_progress, m_request.area);
    m_session = &session;
    const ScanOutcome outcome = session.scan(view);
    m_session = nullptr;
    m_progress.finish();
    if (wasInterrupted()) {
        return interrupted(QStringLiteral("stopped; no picture was written."));
    }
    if (!outcome.ok()) {
        return failAfterLink(session, StatusText(outcome) + QStringLiteral(" No picture was written."));
    }
    session.close();
    if (const std::optional<QString> error =
            saveImageFile(m_request.output, view.picture(m_request.framed), m_request.imageFormat)) {
        return fail(*error);
    }
    m_console.out(scanSummary(outcome) + QStringLiteral(" into %1\n").arg(m_request.output));
    return exitStatus::kDone;
}

std::optional<QString> Command::readSlotFile(const QString& path, std::optional<MemoryFileContent>& memory,
                                             std::optional<SlotTable>& table)
{
    if (slotFileFormatOf(path) == SlotFileFormat::Csv) {
        SlotTable t;
        if (std::optional<QString> error = readSlotTable(path, t)) {
            return error;
        }
        table = std::move(t);
        return std::nullopt;
    }
    MemoryFileContent m;
    if (std::optional<QString> error = readMemoryFile(path, m)) {
        return error;
    }
    memory = std::move(m);
    return std::nullopt;
}

int Command::memorySlots()
{
    // What is to be written is read, and checked, before the receiver is asked anything.
    std::optional<MemoryFileContent> memory;
    std::optional<SlotTable> table;
    if (m_request.command == CliCommand::SlotsWrite) {
        if (const std::optional<QString> error = readSlotFile(m_request.input, memory, table)) {
            return fail(*error);
        }
    }
    CliSession session(m_link);
    if (const std::optional<QString> error = session.open()) {
        return fail(*error);
    }
    CliSlotView view(m_progress);
    SlotStore store;
    SlotOutcome outcome;
    m_session = &session;
    switch (m_request.command) {
        case CliCommand::SlotsRead:
            outcome = session.readSlots(store, view);
            break;
        case CliCommand::SlotsWrite:
            if (table) {
                // Lines without Record start from the receiver's own records, as the backup finds them.
                outcome = session.writeTable(*table, view);
            } else {
                HeldRecords records;
                std::copy(memory->records.begin(), memory->records.end(), records.begin());
                outcome = session.writeSlots(records, view);
            }
            break;
        default:
            outcome = session.clearSlots(view);
            break;
    }
    m_session = nullptr;
    m_progress.finish();
    const QString message = slotOutcomeMessage(outcome);
    if (m_request.command == CliCommand::SlotsRead) {
        // An incomplete read writes no file: it would hold slots that never came.
        if (wasInterrupted() && !outcome.ok()) {
            return interrupted(message + QStringLiteral(" No file was written."));
        }
        if (!outcome.ok()) {
            return failAfterLink(session, message + QStringLiteral(" No file was written."));
        }
        session.close();
        if (const std::optional<QString> error = saveSlotFile(m_request.output, store)) {
            return fail(*error);
        }
        m_console.out(slotOutcomeLine(outcome) + QLatin1Char('\n'));
        return exitStatus::kDone;
    }
    // A write or a clear ends with what the read-back found and where the backup is.
    if (outcome.kind == SlotOutcome::Kind::Stopped) {
        return interrupted(message);
    }
    if (!outcome.ok()) {
        if (outcome.kind == SlotOutcome::Kind::TableRefused) {
            return fail(QStringLiteral("%1: %2").arg(m_request.input, message));
        }
        return failAfterLink(session, message);
    }
    session.close();
    m_console.out(message + QLatin1Char('\n'));
    return exitStatus::kDone;
}

int Command::convert()
{
    std::optional<MemoryFileContent> memory;
    std::optional<SlotTable> table;
    if (const std::optional<QString> error = readSlotFile(m_request.input, memory, table)) {
        return fail(*error);
    }
    SlotStore store;
    if (memory) {
        store.load(memory->records, std::move(memory->tail));
    } else {
        // A table meets the slots of --base, or none: a line without Record then needs one.
        if (!m_request.base.isEmpty()) {
            std::optional<MemoryFileContent> baseMemory;
            std::optional<SlotTable> baseTable;
            if (const std::optional<QString> error = readSlotFile(m_request.base, baseMemory, baseTable)) {
                return fail(*error);
            }
            if (baseMemory) {
                store.load(baseMemory->records, {});
            } else {
                const CsvSlots base = applySlotTable(*baseTable, {});
                if (base.error) {
                    return fail(tableRefused(m_request.base, *base.error));
                }
                store.apply(store.recordsChange(base.entries, SlotOrigin::File));
            }
        }
        const CsvSlots applied = applySlotTable(*table, store.heldRecords());
        if (applied.error) {
            return fail(
                tableRefused(m_request.input, *applied.error) +
                (m_request.base.isEmpty() ? QStringLiteral(" --base FILE gives the slots to start from.") : QString()));
        }
        if (slotFileFormatOf(m_request.output) == SlotFileFormat::Csv) {
            // Table to table: the slots the table names, and no other.
            if (const std::optional<QString> error = saveSlotsCsv(m_request.output, applied.entries)) {
                return fail(*error);
            }
            return exitStatus::kDone;
        }
        store.apply(store.recordsChange(applied.entries, SlotOrigin::Import));
        if (!store.complete()) {
            return fail(QStringLiteral("%1 names %2 of the 63 slots, but a memory file holds all of them; give "
                                       "the others with --base FILE (a .Mem or .csv file).")
                            .arg(m_request.input)
                            .arg(slot::kCount - static_cast<int>(store.missing().size())));
        }
    }
    if (const std::optional<QString> error = saveSlotFile(m_request.output, store)) {
        return fail(*error);
    }
    return exitStatus::kDone;
}

}  // namespace

int runCliCommand(const CliRequest& request, const LinkConfig& link, const CliConsole& console)
{
    return Command(request, link, console).run();
}

}  // namespace dz
