/*
 * Runs one parsed dizuro-cli request and gives back its exit status. `runCliCommand` builds a
 * short-lived `Command` that holds references to the request, the link settings and the console,
 * and `run` sends it to one method per command. Each method that talks to the receiver does its
 * local checks first (the output folder, the input file, the update file), then opens a
 * `CliSession` and runs the operation with a view that reports progress. After that it finishes
 * the progress and turns the outcome into a message and a status. While an operation runs,
 * `m_session` points at its session so that a caught Ctrl+C can stop it. `convert` never opens a
 * link.
 */
#include "cli/CliCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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

// Whether a file can be written at `path`, asked before the receiver is: its folder exists and
// takes a new file, and a file already there may be replaced.
std::optional<QString> checkOutput(const QString& path)
{
    // A path naming a folder is refused before anything else. `file.path()` keeps the folder as
    // typed, so a relative path such as "out/a.png" is reported with "out".
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(path);
    const QString folder = QDir::toNativeSeparators(file.path());
    if (file.isDir()) {
        return QStringLiteral("%1: a folder, not a file").arg(shown);
    }
    // `absolutePath()` is the folder that would hold the file. When "out" is missing, this check
    // gives "out/a.png: the folder out does not exist".
    const QFileInfo dir(file.absolutePath());
    if (!dir.exists()) {
        return QStringLiteral("%1: the folder %2 does not exist").arg(shown, folder);
    }
    if (!dir.isDir()) {
        return QStringLiteral("%1: %2 is not a folder").arg(shown, folder);
    }
    // Only a file that already exists is checked here; a missing file is judged by the probe
    // below.
    if (file.exists() && !file.isWritable()) {
        return QStringLiteral("%1: the file is read-only").arg(shown);
    }
    // Tried rather than read from the folder's permissions, which do not tell of a read-only
    // file system, nor of what the superuser may do. The file is removed at once.
    QTemporaryFile probe(QDir(file.absolutePath()).filePath(QStringLiteral(".dizuro-cli-XXXXXX")));
    if (!probe.open()) {
        return QStringLiteral("%1: no file can be made in the folder %2 (%3)").arg(shown, folder, probe.errorString());
    }
    return std::nullopt;
}

// The references are taken, not copied, so the request, link settings and console must outlive the
// `Command`. `runCliCommand` keeps all of them alive for the whole call.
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
    // A slot file as records (a memory file) or as a table; the message when it cannot be used.
    std::optional<QString> readInput(const QString& path, std::optional<MemoryFileContent>& memory,
                                     std::optional<SlotTable>& table);
    // The progress is finished before the message, so the message is not mixed into a progress
    // line. The status is 130, apart from the plain failure's 1.
    int interrupted(const QString& message)
    {
        m_progress.finish();
        m_console.err(QStringLiteral("dizuro-cli: %1\n").arg(message));
        return exitStatus::kInterrupted;
    }
    // This is always false when the console did not ask to catch interrupts, because no
    // `ConsoleInterrupt` exists then.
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
        // If opening fails, nothing has run on the link yet, so there can be no separate lost-link
        // line and `fail` is enough.
        if (const std::optional<QString> error = session.open()) {
            return fail(*error);
        }
        // `synchronize` gives either the running image's number or the reason it could not find it
        // out.
        const std::variant<int, QString> mode = session.synchronize();
        if (const auto* error = std::get_if<QString>(&mode)) {
            return failAfterLink(session, *error);
        }
        image = std::get<int>(mode);
        return std::nullopt;
    }
    // A link lost under an operation that ended otherwise (a timeout first, say) gets a line of its own.
    int failAfterLink(CliSession& session, const QString& message, bool saysLinkLost = false)
    {
        // The session's lost-link text is printed first only when it adds something. The caller's
        // message must not already say the link was lost, and the text must differ from that
        // message. This keeps the same words from appearing twice. Either way the status is
        // `kFailed`.
        if (!session.linkLost().isEmpty() && !saysLinkLost && session.linkLost() != message) {
            fail(session.linkLost());
        }
        return fail(message);
    }

    const CliRequest& m_request;
    const LinkConfig& m_link;
    const CliConsole& m_console;
    Progress m_progress;
    CliSession* m_session = nullptr;  // the one a Ctrl+C reaches
    // This stays null unless `catchInterrupts` was set. It is created in `run` before any command
    // starts.
    std::unique_ptr<ConsoleInterrupt> m_interrupt;
};

int Command::run()
{
    if (m_console.catchInterrupts) {
        // The handler reads `m_session` when it fires, so a Ctrl+C outside the operation's call
        // reaches no session.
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
    // This is reached only for a command value that matches none of the cases above.
    return exitStatus::kUsage;
}

int Command::info()
{
    CliSession session(m_link);
    int image = 0;
    // The versions are asked only after `synchronize` has said which image runs. An empty answer
    // counts as no answer.
    if (const std::optional<int> failed = openAndSynchronize(session, image)) {
        return *failed;
    }
    const QString version = session.requestVersion();
    if (version.isEmpty()) {
        return failAfterLink(session, QStringLiteral("the receiver did not answer when asked for its versions"));
    }
    m_console.out(QStringLiteral("Receiver: %1\n").arg(QString::fromStdString(m_link.device.text())));
    m_console.out(QStringLiteral("Versions: %1\n").arg(version));
    // Any image number other than `record::kFactory` is reported as the Dizuro software.
    m_console.out(image == record::kFactory ? QStringLiteral("Running:  the factory image\n")
                                            : QStringLiteral("Running:  the Dizuro software\n"));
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
    // Without `--target`, a "bin" extension means LAN and anything else means pocket. The test
    // ignores case, so "fw.BIN" means LAN.
    const UpdateTarget target = m_request.target.value_or(
        suffix.compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0 ? UpdateTarget::Lan : UpdateTarget::Pocket);
    // `chosen` is false only when no target was given and the extension is neither kpf nor bin.
    // For "fw.zip", neither box is then checked, and `prepareUpdate` gets that choice.
    const bool chosen = m_request.target || suffix.compare(QLatin1String("kpf"), Qt::CaseInsensitive) == 0 ||
                        suffix.compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0;
    choice.pocketChecked = chosen && target == UpdateTarget::Pocket;
    choice.lanChecked = chosen && target == UpdateTarget::Lan;
    // The file is prepared before the link is opened, so an unusable file fails without the
    // receiver being asked anything.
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
    // `m_session` is set only around the transfer, so an interrupt reaches the session only while
    // the update runs.
    m_session = &session;
    const UpdateOutcome outcome = session.update(std::move(ready), view);
    m_session = nullptr;
    m_progress.finish();
    if (!outcome.ok()) {
        const QString message = updateFailureForTerminal(outcome, QDir::toNativeSeparators(path));
        // An interrupted run reports status 130 even if the outcome also says the link was lost.
        if (wasInterrupted()) {
            return interrupted(message);
        }
        return failAfterLink(session, message, outcome.kind == UpdateOutcome::Kind::LinkLost);
    }
    session.close();
    m_console.out(updateSummary(outcome) + QLatin1Char('\n'));
    return exitStatus::kDone;
}

int Command::scan()
{
    // The output folder is checked first, so a scan is never taken that could not be saved. Unlike
    // `info` and `update`, a scan opens the link without synchronizing.
    if (const std::optional<QString> error = checkOutput(m_request.output)) {
        return fail(*error);
    }
    CliSession session(m_link);
    if (const std::optional<QString> error = session.open()) {
        return fail(*error);
    }
    CliScanView view(m_progress, m_request.area);
    m_session = &session;
    const ScanOutcome outcome = session.scan(view);
    m_session = nullptr;
    m_progress.finish();
    if (!outcome.ok()) {
        const QString message = scanFailureForTerminal(outcome, m_request.output);
        if (wasInterrupted()) {
            return interrupted(message);
        }
        return failAfterLink(session, message, outcome.kind == ScanOutcome::Kind::LinkLost);
    }
    session.close();
    // The picture is saved after the session is closed. `framed` picks the whole window picture
    // instead of the W x H area.
    if (const std::optional<QString> error =
            saveImageFile(m_request.output, view.picture(m_request.framed), m_request.imageFormat)) {
        return fail(*error);
    }
    m_console.out(scanSummary(outcome) + QStringLiteral(" into %1\n").arg(QDir::toNativeSeparators(m_request.output)));
    return exitStatus::kDone;
}

std::optional<QString> Command::readInput(const QString& path, std::optional<MemoryFileContent>& memory,
                                          std::optional<SlotTable>& table)
{
    // A slot file is read either as records (a memory file) or as a table, and exactly one of the
    // two optionals ends up filled. A file that cannot be used gives its message for the terminal.
    SlotFileContent content = readSlotFile(path);
    if (!content.ok()) {
        return slotFileProblemForTerminal(path, content);
    }
    memory = std::move(content.memory);
    table = std::move(content.table);
    return std::nullopt;
}

int Command::memorySlots()
{
    // What is to be written is read, and checked, before the receiver is asked anything.
    std::optional<MemoryFileContent> memory;
    std::optional<SlotTable> table;
    // Only a write reads an input file, and only a read checks an output file. A clear needs
    // neither, because it touches only the receiver.
    if (m_request.command == CliCommand::SlotsWrite) {
        if (const std::optional<QString> error = readInput(m_request.input, memory, table)) {
            return fail(*error);
        }
    }
    if (m_request.command == CliCommand::SlotsRead) {
        if (const std::optional<QString> error = checkOutput(m_request.output)) {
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
                // The memory file's records are copied, starting at the front, into the
                // `HeldRecords` that `writeSlots` takes.
                std::copy(memory->records.begin(), memory->records.end(), records.begin());
                outcome = session.writeSlots(records, view);
            }
            break;
        default:
            // `default` covers `SlotsClear`, the only command left that reaches this switch.
            outcome = session.clearSlots(view);
            break;
    }
    m_session = nullptr;
    m_progress.finish();
    const bool reading = m_request.command == CliCommand::SlotsRead;
    const QString file = reading ? m_request.output : m_request.input;
    if (!outcome.ok()) {
        // An incomplete read writes no file: it would hold slots that never came. A write or a clear
        // says what the receiver holds now and where the backup is.
        const QString message = slotFailureForTerminal(outcome, file);
        // A stop always counts as an interruption. A read also counts as one whenever Ctrl+C was
        // caught, whatever kind the outcome has.
        if (outcome.kind == SlotOutcome::Kind::Stopped || (reading && wasInterrupted())) {
            return interrupted(message);
        }
        // A refused table is a fault of the file, not of the link, so no lost-link line is added.
        if (outcome.kind == SlotOutcome::Kind::TableRefused) {
            return fail(message);
        }
        return failAfterLink(session, message, outcome.kind == SlotOutcome::Kind::LinkLost);
    }
    session.close();
    if (reading) {
        if (const std::optional<QString> error = saveSlotFile(m_request.output, store)) {
            return fail(*error);
        }
    }
    // The summary names the output file after a read and the input file after a write or a clear.
    m_console.out(slotSummaryForTerminal(outcome, file) + QLatin1Char('\n'));
    return exitStatus::kDone;
}

int Command::convert()
{
    // The output is checked first, then the input is read. A memory file is loaded as it stands,
    // tail included; a table is applied to the slots of `--base`, or to none.
    if (const std::optional<QString> error = checkOutput(m_request.output)) {
        return fail(*error);
    }
    std::optional<MemoryFileContent> memory;
    std::optional<SlotTable> table;
    if (const std::optional<QString> error = readInput(m_request.input, memory, table)) {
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
            if (const std::optional<QString> error = readInput(m_request.base, baseMemory, baseTable)) {
                return fail(*error);
            }
            // A memory file given as the base is loaded without its tail. A table given as the
            // base is applied to no records, so a line of it without Record fails.
            if (baseMemory) {
                store.load(baseMemory->records, {});
            } else {
                const CsvSlots base = applySlotTable(*baseTable, {});
                if (base.error) {
                    return fail(slotTableProblemForTerminal(m_request.base, *base.error));
                }
                store.apply(store.recordsChange(base.entries, SlotOrigin::File));
            }
        }
        // The input table is applied over the records held so far, which come from the base or are
        // empty.
        const CsvSlots applied = applySlotTable(*table, store.heldRecords());
        if (applied.error) {
            // The `--base` hint is added only when no base was given, since that is the case where
            // lines without Record have nothing to start from.
            return fail(
                slotTableProblemForTerminal(m_request.input, *applied.error) +
                (m_request.base.isEmpty() ? QStringLiteral("; --base FILE gives the slots to start from") : QString()));
        }
        if (slotFileFormatOf(m_request.output) == SlotFileFormat::Csv) {
            // Table to table: the slots the table names, and no other.
            if (const std::optional<QString> error = saveSlotsCsv(m_request.output, applied.entries)) {
                return fail(*error);
            }
            m_console.out(slotConvertSummary(applied.entries.size(), m_request.input, m_request.output) +
                          QLatin1Char('\n'));
            return exitStatus::kDone;
        }
        // The input's entries are applied with `SlotOrigin::Import`, while the base's entries
        // above were applied with `SlotOrigin::File`.
        store.apply(store.recordsChange(applied.entries, SlotOrigin::Import));
        // A memory file needs every slot. If a table names 10 slots and no base is given,
        // `missing()` holds 53, and the message says "names 10 of the 63 slots".
        if (!store.complete()) {
            return fail(QStringLiteral("%1 names %2 of the 63 slots, but a memory file holds all of them; give "
                                       "the others with --base FILE (a .Mem or .csv file)")
                            .arg(QDir::toNativeSeparators(m_request.input))
                            .arg(slot::kCount - static_cast<int>(store.missing().size())));
        }
    }
    if (const std::optional<QString> error = saveSlotFile(m_request.output, store)) {
        return fail(*error);
    }
    m_console.out(slotConvertSummary(store.heldEntries().size(), m_request.input, m_request.output) +
                  QLatin1Char('\n'));
    return exitStatus::kDone;
}

}  // namespace

int runCliCommand(const CliRequest& request, const LinkConfig& link, const CliConsole& console)
{
    return Command(request, link, console).run();
}

}  // namespace dz
