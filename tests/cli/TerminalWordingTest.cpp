// What the command line says about an operation's outcome: one line that names the
// file (and the slots), singular and plural right, none of the window's headlines.

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

#include "scan/ScanWording.h"
#include "slots/SlotWording.h"
#include "update/UpdateWording.h"

namespace dz {
namespace {

// Returns the whole numbers from first to last, both included, in rising order: run(1, 10) gives
// the 10 numbers 1 to 10, and run(1, 63) stands for every one of the 63 slots.
std::vector<int> run(int first, int last)
{
    // The count is last - first + 1, so run(5, 5) holds one number.
    std::vector<int> n(static_cast<std::size_t>(last - first + 1));
    std::iota(n.begin(), n.end(), first);
    return n;
}

// Builds an outcome with its task and kind, gives it a backup path unless the task is a read, and
// then lets the optional callback change any field. A case sets only what its expected text
// depends on.
SlotOutcome outcomeOf(SlotTask task, SlotOutcome::Kind kind, const std::function<void(SlotOutcome&)>& with = {})
{
    SlotOutcome o;
    o.task = task;
    o.kind = kind;
    // Write and Clear get a backup path, and their expected texts end by naming it. A Read gets an
    // empty path and names none.
    o.backupPath = task == SlotTask::Read ? QString() : QStringLiteral("/b/slots-1.Mem");
    // The check is needed because the default argument is an empty std::function, and calling an
    // empty one throws.
    if (with) {
        with(o);
    }
    return o;
}

// Each case holds its name, printed when its check fails; a call that builds the text only when
// the loop runs it; and the exact text expected.
struct Case {
    const char* name;
    std::function<QString()> said;
    const char* expected;
};

TEST(TerminalWording, NamesTheFileAndTheSlotsInTheirNumber)
{
    using Kind = SlotOutcome::Kind;
    const Case cases[] = {
        {"read",
         [] {
             // 900 ms is printed as "0.9 s". The count reads 63 even though this outcome lists no
             // slots.
             return slotSummaryForTerminal(
                 outcomeOf(SlotTask::Read, Kind::Done, [](SlotOutcome& o) { o.elapsedMs = 900; }),
                 QStringLiteral("b.Mem"));
         },
         "Read 63 slots in 0.9 s into b.Mem"},
        {"write all",
         [] {
             // Sixty-three written slots give the plural "63 slots" and "them", and 1900 ms gives
             // "1.9 s".
             return slotSummaryForTerminal(outcomeOf(SlotTask::Write, Kind::Done,
                                                     [](SlotOutcome& o) {
                                                         o.written = run(1, 63);
                                                         o.elapsedMs = 1900;
                                                     }),
                                           QStringLiteral("x.Mem"));
         },
         "Wrote 63 slots from x.Mem in 1.9 s and read them back the same; the slots as they were before: "
         "/b/slots-1.Mem"},
        {"write one",
         [] {
             // A single written slot gives "1 slot" and "it". The skipped slot 7 is named on its
             // own, and 61000 ms gives "1 min 1 s" rather than seconds.
             return slotSummaryForTerminal(outcomeOf(SlotTask::Write, Kind::Done,
                                                     [](SlotOutcome& o) {
                                                         o.written = {5};
                                                         o.skipped = {7};
                                                         o.elapsedMs = 61000;
                                                     }),
                                           QStringLiteral("n.csv"));
         },
         "Wrote 1 slot from n.csv in 1 min 1 s and read it back the same; slot 7 kept what it had (never read or "
         "loaded); the slots as they were before: /b/slots-1.Mem"},
        {"clear",
         [] {
             // A clear is given no file name and names none. 2000 ms keeps its decimal, as "2.0
             // s".
             return slotSummaryForTerminal(
                 outcomeOf(SlotTask::Clear, Kind::Done, [](SlotOutcome& o) { o.elapsedMs = 2000; }), {});
         },
         "Cleared 63 slots in 2.0 s and read them back empty; the slots as they were before: /b/slots-1.Mem"},
        {"convert one", [] { return slotConvertSummary(1, QStringLiteral("a.csv"), QStringLiteral("b.csv")); },
         "Converted 1 slot from a.csv into b.csv"},
        {"read without one slot",
         [] {
             // One missing slot is named as "slot 5", and the file is reported as not written.
             return slotFailureForTerminal(
                 outcomeOf(SlotTask::Read, Kind::Incomplete, [](SlotOutcome& o) { o.missing = {5}; }),
                 QStringLiteral("b.Mem"));
         },
         "Not every slot came from KAV72: slot 5 did not come. b.Mem was not written."},
        {"read without four slots",
         [] {
             // The missing slots 5, 6, 7 and 9 are printed as the range "5-7, 9", with the count
             // "4 of 63".
             return slotFailureForTerminal(outcomeOf(SlotTask::Read, Kind::LinkLost,
                                                     [](SlotOutcome& o) {
                                                         o.missing = {5, 6, 7, 9};
                                                     }),
                                           QStringLiteral("b.csv"));
         },
         "The link to KAV72 was lost during the read: slots 5-7, 9 (4 of 63) did not come. b.csv was not written."},
        {"write refused after one slot",
         [] {
             // The refused slot and the receiver's code are named. The one written slot uses the
             // singular "Slot 1 was", and the backup path follows on a new line.
             return slotFailureForTerminal(outcomeOf(SlotTask::Write, Kind::Rejected,
                                                     [](SlotOutcome& o) {
                                                         o.written = {1};
                                                         o.failedSlot = 2;
                                                         o.code = 85;
                                                     }),
                                           QStringLiteral("x.Mem"));
         },
         "KAV72 did not take slot 2 (it answered 85). Slot 1 was written in KAV72; the others keep what they "
         "had.\nThe slots as they were before: /b/slots-1.Mem"},
        {"clear stopped",
         [] {
             // Written slots 1 to 10 in a clear are printed as "Slots 1-10 were cleared", with the
             // verb taken from the task.
             return slotFailureForTerminal(
                 outcomeOf(SlotTask::Clear, Kind::Stopped, [](SlotOutcome& o) { o.written = run(1, 10); }), {});
         },
         "Stopped. Slots 1-10 were cleared in KAV72; the others keep what they had.\nThe slots as they were "
         "before: /b/slots-1.Mem"},
        {"table refused",
         [] {
             return slotFailureForTerminal(outcomeOf(SlotTask::Write, Kind::TableRefused,
                                                     [](SlotOutcome& o) {
                                                         // The error text is quoted as given, after the file
                                                         // name and a fixed sentence.
                                                         o.error = QStringLiteral(
                                                             "line 3, column Record: slot 6 is held "
                                                             "nowhere");
                                                         // With no backup path, the text ends at "Nothing was
                                                         // written." and names no backup.
                                                         o.backupPath.clear();
                                                     }),
                                           QStringLiteral("n.csv"));
         },
         "n.csv: the table does not fit the slots in KAV72: line 3, column Record: slot 6 is held nowhere. Nothing "
         "was written."},
        {"memory file of one byte",
         [] {
             // A file that is too short and holds 1 byte gives the singular "1 byte", and the
             // expected size of 16128 bytes for 63 slots is stated beside it.
             SlotFileContent c;
             c.problem = SlotFileContent::Problem::TooShort;
             c.size = 1;
             return slotFileProblemForTerminal(QStringLiteral("s.Mem"), c);
         },
         "s.Mem: holds 1 byte, but a memory file holds the 63 slots in 16128 bytes; a table (.csv) may hold fewer"},
        {"scan without one column",
         [] {
             // 799 of 800 columns arrived, so "1 of 800" is printed, and the missing column 7 is
             // given with a note that columns count from 0.
             ScanOutcome o;
             o.kind = ScanOutcome::Kind::Incomplete;
             o.width = 800;
             o.columnsIn = 799;
             o.missing = {7};
             return scanFailureForTerminal(o, QStringLiteral("s.png"));
         },
         "1 of 800 columns never came (column 7; columns count from 0); s.png was not written."},
        {"scan stopped",
         [] {
             // A width of 1 gives the singular "column", even though 0 columns came.
             ScanOutcome o;
             o.kind = ScanOutcome::Kind::Cancelled;
             o.width = 1;
             o.columnsIn = 0;
             return scanFailureForTerminal(o, QStringLiteral("s.png"));
         },
         "stopped after 0 of 1 column; s.png was not written."},
        {"update lost after its memory was cleared",
         [] {
             // 512 KiB sent of 1 MiB are printed as "512.0 KiB" and "1.0 MiB". memoryCleared adds
             // the second sentence, telling the user to run the update again.
             UpdateOutcome o;
             o.kind = UpdateOutcome::Kind::Timeout;
             o.memoryCleared = true;
             o.bytesSent = 512 * 1024;
             o.fileSize = 1024 * 1024;
             return updateFailureForTerminal(o, QStringLiteral("fw.KPF"));
         },
         "fw.KPF: the receiver stopped answering after 512.0 KiB of 1.0 MiB.\nThe receiver had already cleared its "
         "memory for the new software, so its software is incomplete now: run the update again before you switch "
         "the receiver off."},
        {"update refused",
         [] {
             // A code of 0 is still printed, as "(it answered 0)".
             UpdateOutcome o;
             o.kind = UpdateOutcome::Kind::Refused;
             o.code = 0;
             o.fileSize = 100;
             return updateFailureForTerminal(o, QStringLiteral("fw.KPF"));
         },
         "fw.KPF: the receiver refused the update (it answered 0).\nThe receiver did not take the update; its "
         "software is as it was."},
    };
    // The backup is named as the system writes paths.
    const std::string backup = QDir::toNativeSeparators(QStringLiteral("/b/slots-1.Mem")).toStdString();
    // The expected texts are written with '/' and are brought into the system's form before they
    // are compared.
    for (const Case& c : cases) {
        std::string expected = c.expected;
        // 14 is the length of "/b/slots-1.Mem". Only the first occurrence is replaced, and each
        // expected text holds at most one.
        if (const auto at = expected.find("/b/slots-1.Mem"); at != std::string::npos) {
            expected.replace(at, 14, backup);
        }
        // The case's name is streamed with a failure, so that the failing case can be told apart
        // from the others.
        EXPECT_EQ(c.said().toStdString(), expected) << c.name;
    }
}

// The window's boxes keep their headline; the terminal's text is the same facts without it.
TEST(TerminalWording, TheWindowKeepsItsOwnTexts)
{
    // A write that timed out after slots 1 to 4, with slot 5 as the failed slot.
    const SlotOutcome o = outcomeOf(SlotTask::Write, SlotOutcome::Kind::Timeout, [](SlotOutcome& s) {
        s.written = run(1, 4);
        s.failedSlot = 5;
    });
    const QString terminal = slotFailureForTerminal(o, QStringLiteral("x.Mem"));
    // The window's message is exactly the headline, a newline, and then the terminal's whole text.
    EXPECT_EQ(slotOutcomeMessage(o), QStringLiteral("Error on saving!\n") + terminal);
    // The one-line form is the headline alone.
    EXPECT_EQ(slotOutcomeLine(o), QStringLiteral("Error on saving!"));
    // A clear that lost the link, with nothing written and the default backup path.
    const SlotOutcome clear = outcomeOf(SlotTask::Clear, SlotOutcome::Kind::LinkLost);
    // The clear's window headline differs from the write's "Error on saving!", but the same facts
    // follow it.
    EXPECT_TRUE(
        slotOutcomeMessage(clear).startsWith(QStringLiteral("Fehler beim Speichern!\nThe link to KAV72 was lost.")));
    // The terminal's text for the clear leaves that headline out.
    EXPECT_FALSE(slotFailureForTerminal(clear, {}).contains(QStringLiteral("Fehler")));
}

}  // namespace
}  // namespace dz
