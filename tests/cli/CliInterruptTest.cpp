// Ctrl+C and SIGTERM to dizuro-cli, as a user's terminal sends them: POSIX signals.

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

#include "cli/CliRunFixture.h"
#include "support/QtPrinting.h"

namespace dztest {
namespace {

// Ctrl+C or SIGTERM in the middle of a write: the slot in flight is finished, nothing
// after it goes out, and the program says which slots were written and where the
// backup is, and exits with 130.
class CliInterrupt : public CliRun {
protected:
    // Runs the program, and sends it `signal` once `when()` holds.
    Outcome cliInterrupted(const QStringList& args, int signal, const std::function<bool()>& when)
    {
        // The callback runs while the program runs. It waits in 2 ms steps so the simulator keeps
        // answering while when() is polled. The 20-second cap stops a condition that never comes
        // true from hanging the test, and the signal is sent either way.
        return run(args, true, [&](QProcess& p) {
            QElapsedTimer waited;
            waited.start();
            while (!when() && p.state() == QProcess::Running && waited.elapsed() < 20000) {
                p.waitForFinished(2);
            }
            ::kill(static_cast<pid_t>(p.processId()), signal);
        });
    }
};

TEST_F(CliInterrupt, AWriteOrClearEndsAfterTheSlotInFlightAndSaysWhatItLeft)
{
    struct Case {
        const char* name;
        QStringList args;
        int signal;
        const char* done;
    };
    writeFile(path("all.Mem"), pattern(16128, 0x21));
    const Case cases[] = {
        {"write", {QStringLiteral("slots"), QStringLiteral("write"), path("all.Mem")}, SIGINT, "written"},
        {"clear", {QStringLiteral("slots"), QStringLiteral("clear"), QStringLiteral("--yes")}, SIGTERM, "cleared"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same seeded slots, so the backup and the untouched slots can
        // be compared against a known state.
        sim.with([](dzsim::SimState& s) { s.memory.records = dzsim::SlotsJob::seedRecords(); });
        const Bytes before = simSlots();
        dzsim::Faults slow;
        slow.answerDelayMs = 4;  // a write of 63 slots takes about a second
        sim.setFaults(slow);
        // The count is taken from a baseline because the simulator's stats run on across both
        // cases. The signal goes out once ten more requests under this code have arrived.
        const uint64_t writesBefore = sim.stats().byCode[0x11];
        const Outcome r =
            cliInterrupted(c.args, c.signal, [&] { return sim.stats().byCode[0x11] >= writesBefore + 10; });
        sim.setFaults({});
        // This is how many requests got through before the program stopped. The message must name
        // slots 1 to this count, and a count below 63 shows the signal landed mid-run.
        const int written = static_cast<int>(sim.stats().byCode[0x11] - writesBefore);
        EXPECT_EQ(r.status, 130) << c.name << ": " << r.err.toStdString();
        ASSERT_LT(written, 63) << c.name;
        EXPECT_TRUE(r.err.contains(QStringLiteral("Slots 1-%1 were %2 in KAV72; the others keep what they had.")
                                       .arg(written)
                                       .arg(QString::fromLatin1(c.done))))
            << c.name << ": " << r.err.toStdString();
        const qsizetype at = r.err.indexOf(QStringLiteral("The slots as they were before: "));
        ASSERT_GE(at, 0) << r.err.toStdString();
        // 31 is the length of the marker text, so what follows it is the backup's path.
        const QString backup = r.err.mid(at + 31).trimmed();
        EXPECT_EQ(readFile(backup), before) << c.name << ": the backup holds the slots as they were";
        const Bytes after = simSlots();
        // A write sends the file's pattern and a clear sends zeros, the 16128 bytes being 63 slots
        // of 256.
        const Bytes sent = c.signal == SIGINT ? pattern(16128, 0x21) : Bytes(16128, 0);
        // Slots up to the written count must hold what was sent, and the rest what they held
        // before. With 12 written, slot 12 is compared from byte 2816 of the sent data and slot 13
        // from byte 3072 of the old.
        for (int slot = 1; slot <= 63; ++slot) {
            const auto from = static_cast<std::ptrdiff_t>((slot - 1) * 256);
            const Bytes& want = slot <= written ? sent : before;
            EXPECT_TRUE(std::equal(after.begin() + from, after.begin() + from + 256, want.begin() + from))
                << c.name << ": slot " << slot;
        }
    }
}

TEST_F(CliInterrupt, AnUpdateStoppedAfterTheReceiverTookItSaysToRunItAgain)
{
    writeFile(path("big.KPF"), pattern(200000, 3));
    dzsim::Faults slow;
    slow.answerDelayMs = 2;
    sim.setFaults(slow);
    // The signal goes out once the receiver holds more than 10000 of the 200000 bytes, so the
    // receiver has already taken part of the transfer.
    const Outcome r = cliInterrupted({QStringLiteral("update"), path("big.KPF")}, SIGINT, [&] {
        return sim.with([](dzsim::SimState& s) { return s.update.data.size() > 10000; });
    });
    EXPECT_EQ(r.status, 130) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("run the update again"))) << r.err.toStdString();

    // A read stopped writes no file.
    const Outcome read =
        cliInterrupted({QStringLiteral("slots"), QStringLiteral("read"), QStringLiteral("-o"), path("part.Mem")},
                       SIGINT, [&] { return sim.stats().byCode[0x10] >= 5; });
    // The read is stopped after five requests under this code, which is before it is complete.
    EXPECT_EQ(read.status, 130) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(QStringLiteral("%1 was not written.").arg(path("part.Mem"))))
        << read.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("part.Mem")));
}

}  // namespace
}  // namespace dztest
