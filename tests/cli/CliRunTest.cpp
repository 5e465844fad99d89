// dizuro-cli as a user runs it: a process of its own, without a display, against
// the simulated receiver. What arrives at the receiver and what lands in the
// files is compared byte for byte and pixel for pixel.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ScanScreen.h"
#include "SimReceiver.h"
#include "cli/CliRunFixture.h"
#include "report/Quantities.h"
#include "scan/ScanPixels.h"
#include "support/LinkHarness.h"
#include "support/QtPrinting.h"

namespace dztest {
namespace {

// Runs info once for each image answer the simulator can give and checks the text that names it,
// then runs it against the program's own demo receiver.
TEST_F(CliRun, InfoTellsTheVersionsAndWhichImageRuns)
{
    struct Case {
        uint8_t answer;
        const char* image;
    };
    // Each case pairs the answer byte the simulator gives when asked which image runs with the
    // wording the program must print for it.
    for (const Case c : {Case{85, "the Dizuro software"}, Case{90, "the factory image"}}) {
        sim.with([&c](dzsim::SimState& s) { s.sync.imageAnswer = c.answer; });
        const Outcome r = cli({QStringLiteral("info")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // Compared whole, so an extra, missing or reordered line fails. The labels line up:
        // "Receiver:" and "Versions:" are nine characters plus a space, and "Running:" is eight
        // plus two spaces, so every value starts in column ten.
        EXPECT_EQ(r.out, QStringLiteral("Receiver: 127.0.0.1:%1\nVersions: LAN V05; KAV0054 V107\nRunning:  %2\n")
                             .arg(sim.port())
                             .arg(QString::fromLatin1(c.image)));
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }

    // Its own simulated receiver, on loopback, needs nothing else.
    const Outcome demo = cli({QStringLiteral("--demo"), QStringLiteral("info")}, false);
    EXPECT_EQ(demo.status, 0) << demo.err.toStdString();
    // Only a part is checked, because the demo receiver's port is not known here.
    EXPECT_TRUE(demo.out.contains(QStringLiteral("Running:  the Dizuro software"))) << demo.out.toStdString();
}

// Covers both spellings of each suffix, with and without --target, and checks what the simulator
// received, not only what the program says.
TEST_F(CliRun, UpdateSendsTheFileByteForByteToEitherTarget)
{
    struct Case {
        const char* name;
        std::size_t size;
        QStringList extra;
        dzsim::UpdateJob::Target target;
    };
    const Case cases[] = {
        {"pocket.KPF", 1000, {}, dzsim::UpdateJob::Target::Pocket},
        {"pocket.kpf", 257, {QStringLiteral("--target"), QStringLiteral("pocket")}, dzsim::UpdateJob::Target::Pocket},
        {"driver.bin", 513, {}, dzsim::UpdateJob::Target::Lan},
        {"driver.BIN", 256, {QStringLiteral("--target"), QStringLiteral("lan")}, dzsim::UpdateJob::Target::Lan},
    };
    for (const Case& c : cases) {
        // The seed is the size cut to a byte: 1000 gives 232 and 257 gives 1, so the four files
        // differ in content as well as in length.
        const Bytes file = pattern(c.size, static_cast<uint8_t>(c.size));
        writeFile(path(c.name), file);
        const Outcome r = cli(QStringList{QStringLiteral("update"), path(c.name)} + c.extra);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err.toStdString();
        // The size is rendered with the formatter from report/Quantities, so the test does not
        // depend on one particular rendering of 1000 or 513 bytes.
        EXPECT_TRUE(r.out.startsWith(
            QStringLiteral("Wrote %1 in ").arg(QString::fromStdString(dz::sizeText(static_cast<int64_t>(c.size))))))
            << c.name << ": " << r.out.toStdString();
        // Standard output holds only the closing line; progress goes to standard error.
        EXPECT_EQ(r.out.count(QLatin1Char('\n')), 1) << "one closing line";
        // Standard error is a pipe here, not a terminal, so progress comes in the line style and
        // the line for 100 % must be among them.
        EXPECT_TRUE(r.err.contains(QStringLiteral("update: 100 %"))) << r.err.toStdString();
        // The simulator's view: the target named in the start, the whole payload, the size it was
        // told, and no block out of sequence.
        sim.with([&](dzsim::SimState& s) {
            EXPECT_EQ(s.update.target, c.target) << c.name;
            EXPECT_EQ(s.update.data, file) << c.name;
            EXPECT_EQ(s.update.declaredSize, c.size);
            EXPECT_EQ(s.update.sequenceErrors, 0);
        });
    }
    // It asked which image runs before it started, as the window requires.
    EXPECT_EQ(sim.stats().byCode[0x55], 4u);
}

// Checks of the file itself come before any connection; the last case gets past them and is
// refused by the receiver.
TEST_F(CliRun, RefusedUpdatesSayWhyAndNameTheFile)
{
    // The refused files exist, so each refusal is about its name, not about a missing file.
    writeFile(path("notes.txt"), pattern(100, 1));
    writeFile(path("pocket.KPF"), pattern(100, 2));
    writeFile(path("mixed.Kpf"), pattern(100, 3));
    struct Case {
        QStringList args;
        const char* says;
    };
    // "mixed.Kpf" is refused although its suffix matches without regard to case: the messages
    // accept the suffix only all upper or all lower case.
    const Case cases[] = {
        {{path("missing.KPF")}, "missing.KPF: no such file"},
        {{path("notes.txt")}, "notes.txt: the name ends neither in .KPF nor in .BIN"},
        {{path("pocket.KPF"), QStringLiteral("--target"), QStringLiteral("lan")},
         "pocket.KPF: a LAN driver image's name ends in .BIN or .bin"},
        {{path("mixed.Kpf")}, "mixed.Kpf: a pocket software package's name ends in .KPF or .kpf"},
    };
    for (const Case& c : cases) {
        const Outcome r = cli(QStringList{QStringLiteral("update")} + c.args);
        EXPECT_EQ(r.status, 1) << c.says;
        // These messages start with the file's name alone, although the full path was passed.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("dizuro-cli: ") + QString::fromLatin1(c.says)))
            << r.err.toStdString();
    }
    // Counted across all four cases: not one of them opened a connection.
    EXPECT_EQ(sim.stats().connections, 0u) << "nothing is sent for a file that fails its checks";

    // The receiver refuses the start: the transfer ends at once.
    sim.with([](dzsim::SimState& s) { s.update.startAnswer = 0; });
    // Unlike the checks above, this message names the file by its full path.
    const Outcome refused = cli({QStringLiteral("update"), path("pocket.KPF")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("dizuro-cli: %1: the receiver refused the update")
                                           .arg(QDir::toNativeSeparators(path("pocket.KPF")))))
        << refused.err.toStdString();
    // The message closes by saying the receiver's software is unchanged.
    EXPECT_TRUE(refused.err.endsWith(QStringLiteral("its software is as it was.\n"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty());
}

// A default full screen, a preset, an area touching the bottom right corner (733 + 67 = 800, 411 +
// 69 = 480) and a framed area.
TEST_F(CliRun, ScanWritesTheAreaPixelForPixelAsPngOrBmp)
{
    struct Case {
        QStringList args;
        const char* file;
        int x, y, w, h;
        bool framed;
    };
    const Case cases[] = {
        {{}, "full.png", 0, 0, 800, 480, false},
        {{QStringLiteral("--preset"), QStringLiteral("diagram-vga")}, "diagram.bmp", 0, 93, 520, 387, false},
        {{QStringLiteral("--area"), QStringLiteral("733,411,67,69")}, "corner.PNG", 733, 411, 67, 69, false},
        {{QStringLiteral("--area"), QStringLiteral("100,50,64,48"), QStringLiteral("--framed")},
         "framed.BMP",
         100,
         50,
         64,
         48,
         true},
    };
    // The simulator's known screen; each pixel is expanded with the conversion from
    // scan/ScanPixels before it is compared with the image.
    const dzsim::ScanScreen screen;
    for (const Case& c : cases) {
        const Outcome r = cli(QStringList{QStringLiteral("scan"), QStringLiteral("-o"), path(c.file)} + c.args);
        ASSERT_EQ(r.status, 0) << c.file << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Copied %1 \u00D7 %2 pixels in ").arg(c.w).arg(c.h)))
            << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith(QStringLiteral(" into %1\n").arg(path(c.file)))) << r.out.toStdString();
        QImage image;
        ASSERT_TRUE(image.load(path(c.file))) << c.file;
        // The format follows the suffix whatever its case: a PNG file starts with 0x89 'P', a BMP
        // file with "BM".
        const QByteArray head = QByteArray(reinterpret_cast<const char*>(readFile(path(c.file)).data()), 2);
        EXPECT_EQ(head, QString::fromLatin1(c.file).endsWith(QLatin1String("png"), Qt::CaseInsensitive)
                            ? QByteArray("\x89P")
                            : QByteArray("BM"))
            << c.file;
        // A framed image is always 810 × 490, the full 800 × 480 with 5 pixels on every side,
        // whatever the area; the area's pixels start at 5,5.
        const int margin = c.framed ? 5 : 0;
        ASSERT_EQ(image.size(), c.framed ? QSize(810, 490) : QSize(c.w, c.h)) << c.file;
        // Mismatches are counted rather than reported one by one, so a bad image gives one
        // failure, not thousands.
        int wrong = 0;
        for (int col = 0; col < c.w; ++col) {
            for (int row = 0; row < c.h; ++row) {
                const dz::Rgb want = dz::expandPixel(screen.at(c.x + col, c.y + row));
                const QColor got = image.pixelColor(col + margin, row + margin);
                wrong += got != QColor(want.r, want.g, want.b);
            }
        }
        EXPECT_EQ(wrong, 0) << c.file;
        if (c.framed) {
            // For the 64 × 48 area at offset 5 the pixels end at 69,53, so 73,57 lies past them:
            // black fills all the image outside the area, not only a 5-pixel border. 4,30 lies in
            // that border and 809,489 is the last pixel.
            for (const QPoint frame : {QPoint(0, 0), QPoint(4, 30), QPoint(c.w + 9, c.h + 9), QPoint(809, 489)}) {
                EXPECT_EQ(image.pixelColor(frame), QColor(Qt::black)) << frame.x() << "," << frame.y();
            }
        }
    }
    // One scan reached the simulator for each of the four cases.
    EXPECT_EQ(sim.with([](dzsim::SimState& s) { return s.scan.scans; }), 4);
}

TEST_F(CliRun, FailedScansWriteNothingAndSayWhy)
{
    struct Case {
        int status;
        int silentColumn;
        const char* says;
    };
    // The first case refuses with status 3; the second accepts with status 0, then goes silent
    // after column 7.
    for (const Case c : {Case{3, -1, "the receiver refused the scan (its status was 3)"},
                         Case{0, 7, "the receiver stopped answering after 7 of 800 columns"}}) {
        sim.with([&c](dzsim::SimState& s) {
            s.scan.status = c.status;
            s.scan.silentColumn = c.silentColumn;
        });
        const Outcome r = cli({QStringLiteral("scan"), QStringLiteral("-o"), path("never.png")});
        EXPECT_EQ(r.status, 1);
        // Only the end is checked, since progress lines may come before it; the reason and the
        // unwritten file are joined by "; ".
        EXPECT_TRUE(r.err.endsWith(QStringLiteral("dizuro-cli: %1; %2 was not written.\n")
                                       .arg(QString::fromLatin1(c.says), path("never.png"))))
            << r.err.toStdString();
        // No partial file is left behind.
        EXPECT_FALSE(QFile::exists(path("never.png")));
    }
}

// Whether a line is "Read 63 slots in 0.9 s into FILE" and the like: `before` the time, `after` it.
bool closingLine(const QString& out, const QString& before, const QString& after)
{
    // A time is either tenths of seconds, as "0.9 s", or minutes and seconds, as "1 min 5 s".
    static const QRegularExpression time(QStringLiteral("^(\\d+\\.\\d s|\\d+ min \\d+ s)"));
    // The output must be that one line and nothing else: it begins with `before`, ends with
    // `after` and a newline, and holds exactly one newline.
    if (!out.startsWith(before) || !out.endsWith(after + QLatin1Char('\n')) || out.count(QLatin1Char('\n')) != 1) {
        return false;
    }
    // What lies between `before` and `after`, without the final newline.
    const QString middle = out.mid(before.size(), out.size() - before.size() - after.size() - 1);
    // The match is anchored at the start, and its length must equal the middle's, so nothing may
    // follow the time.
    return time.match(middle).capturedLength() == middle.size();
}

// Read, convert, write and clear run in this order, each using the files and simulator state the
// step before left.
TEST_F(CliRun, SlotsGoToAFileAndBackAndAreCleared)
{
    // Read: the file holds the receiver's records; one closing line, with progress or without.
    const Bytes seeded = simSlots();
    // The -q option goes before the subcommand; quiet leaves standard error empty, otherwise it
    // holds the progress.
    for (const bool quiet : {false, true}) {
        const QString file = path(quiet ? "quiet.Mem" : "all.Mem");
        const Outcome read =
            cli((quiet ? QStringList{QStringLiteral("-q")} : QStringList{}) +
                QStringList{QStringLiteral("slots"), QStringLiteral("read"), QStringLiteral("-o"), file});
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        EXPECT_EQ(readFile(file), seeded);
        EXPECT_TRUE(closingLine(read.out, QStringLiteral("Read 63 slots in "), QStringLiteral(" into ") + file))
            << read.out.toStdString();
        EXPECT_EQ(read.err.contains(QStringLiteral("slots read: 100 % (63 of 63 slots)")), !quiet)
            << read.err.toStdString();
        EXPECT_EQ(read.err.isEmpty(), quiet) << read.err.toStdString();
    }

    // Convert keeps every byte, and says so in one line.
    const Outcome converted = convert({path("all.Mem"), path("copy.mem")});
    ASSERT_EQ(converted.status, 0) << converted.err.toStdString();
    EXPECT_EQ(readFile(path("copy.mem")), seeded);
    EXPECT_EQ(converted.out,
              QStringLiteral("Converted 63 slots from %1 into %2\n").arg(path("all.Mem"), path("copy.mem")));
    EXPECT_TRUE(converted.err.isEmpty()) << converted.err.toStdString();

    // Write: the receiver holds the file's records.
    const Bytes other = pattern(16128, 0x31);
    writeFile(path("other.Mem"), other);
    const Outcome write =
        cli({QStringLiteral("--quiet"), QStringLiteral("slots"), QStringLiteral("write"), path("other.Mem")});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_TRUE(write.err.isEmpty()) << "quiet: " << write.err.toStdString();
    EXPECT_EQ(simSlots(), other);
    // The backup it names (found by its name: Windows keeps it where it keeps application data).
    const QString backup = write.out.section(QStringLiteral("the slots as they were before: "), 1).trimmed();
    ASSERT_FALSE(backup.isEmpty()) << write.out.toStdString();
    EXPECT_TRUE(closingLine(write.out, QStringLiteral("Wrote 63 slots from %1 in ").arg(path("other.Mem")),
                            QStringLiteral(" and read them back the same; the slots as they were before: ") + backup))
        << write.out.toStdString();
    // The backup holds the slots as they were before this write: the seeded records.
    EXPECT_EQ(readFile(backup), seeded);

    // Clear asks for --yes, then empties every slot.
    const Outcome unconfirmed = cli({QStringLiteral("slots"), QStringLiteral("clear")});
    // Without --yes clear exits with 2 and leaves the slots as the write left them.
    EXPECT_EQ(unconfirmed.status, 2);
    EXPECT_EQ(simSlots(), other);
    const Outcome clear = cli({QStringLiteral("slots"), QStringLiteral("clear"), QStringLiteral("--yes")});
    ASSERT_EQ(clear.status, 0) << clear.err.toStdString();
    // Cleared means every one of the 16128 bytes is zero.
    EXPECT_EQ(simSlots(), Bytes(16128, 0));
    EXPECT_TRUE(closingLine(clear.out, QStringLiteral("Cleared 63 slots in "),
                            QStringLiteral(" and read them back empty; the slots as they were before: ") +
                                clear.out.section(QStringLiteral("before: "), 1).trimmed()))
        << clear.out.toStdString();
    // Clear's backup holds what the write put there, so each backup is taken just before its own
    // change.
    EXPECT_EQ(readFile(clear.out.section(QStringLiteral("before: "), 1).trimmed()), other);
}

// A table read from the receiver converts back to the same bytes, and a table of some rows writes
// only those slots.
TEST_F(CliRun, SlotsAsCsvComeBackByteForByteAndAPartialTableWritesOnlyItsSlots)
{
    const Bytes seeded = simSlots();
    const Outcome read = cli({QStringLiteral("slots"), QStringLiteral("read"), QStringLiteral("-o"), path("all.csv")});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    QFile table(path("all.csv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // lines[0] is the header and lines[n] the row of slot n, as the check below on slots 2 and 4
    // bears out.
    const QList<QByteArray> lines = table.readAll().split('\n');
    EXPECT_TRUE(lines[0].startsWith("Slot,Name,Frequency,Mode,")) << lines[0].toStdString();

    const Outcome converted = convert({path("all.csv"), path("back.Mem")});
    ASSERT_EQ(converted.status, 0) << converted.err.toStdString();
    EXPECT_EQ(readFile(path("back.Mem")), seeded);

    // A table of two slots writes those two; the receiver keeps the other 61 as they were.
    QFile two(path("two.csv"));
    ASSERT_TRUE(two.open(QIODevice::WriteOnly));
    // The header and the rows of slots 2 and 4.
    two.write(lines[0] + '\n' + lines[2] + '\n' + lines[4] + '\n');
    two.close();
    // Every record is filled with 0x5A, so a slot the write leaves alone cannot be mistaken for a
    // seeded one.
    sim.with([](dzsim::SimState& s) {
        for (auto& r : s.memory.records) {
            r.assign(r.size(), 0x5A);
        }
    });
    const Bytes before = simSlots();
    const Outcome write = cli({QStringLiteral("slots"), QStringLiteral("write"), path("two.csv")});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    EXPECT_TRUE(write.out.startsWith(QStringLiteral("Wrote 2 slots from %1 in ").arg(path("two.csv"))))
        << write.out.toStdString();
    const Bytes after = simSlots();
    for (int slot = 1; slot <= 63; ++slot) {
        // Slot n's record starts at (n - 1) × 256: slot 2 at byte 256, slot 4 at byte 768.
        const auto at = static_cast<std::ptrdiff_t>((slot - 1) * 256);
        const Bytes is(after.begin() + at, after.begin() + at + 256);
        // Slots 2 and 4 must be back as seeded; every other slot keeps its 0x5A.
        const Bytes want = slot == 2 || slot == 4 ? Bytes(seeded.begin() + at, seeded.begin() + at + 256)
                                                  : Bytes(before.begin() + at, before.begin() + at + 256);
        EXPECT_EQ(is, want) << "slot " << slot;
    }
}

TEST_F(CliRun, FailedSlotTransfersSayWhy)
{
    writeFile(path("short.Mem"), pattern(100, 1));
    const Outcome tooShort = cli({QStringLiteral("slots"), QStringLiteral("write"), path("short.Mem")});
    EXPECT_EQ(tooShort.status, 1);
    // Compared whole: the file's size, the 16128 bytes a memory file needs, and the note that a
    // table may hold fewer.
    EXPECT_EQ(tooShort.err, QStringLiteral("dizuro-cli: %1: holds 100 bytes, but a memory file holds the 63 slots in "
                                           "16128 bytes; a table (.csv) may hold fewer\n")
                                .arg(path("short.Mem")));

    writeFile(path("all.Mem"), pattern(16128, 9));
    // The simulator refuses slot 5, so slots 1 to 4 are written before the error.
    sim.with([](dzsim::SimState& s) { s.memory.busyWriteSlot = 5; });
    const Outcome busy = cli({QStringLiteral("slots"), QStringLiteral("write"), path("all.Mem")});
    EXPECT_EQ(busy.status, 1);
    EXPECT_TRUE(
        busy.err.contains(QStringLiteral("dizuro-cli: KAV72 did not take slot 5 (it answered 85). Slots 1-4 were "
                                         "written in KAV72; the others keep what they had.\nThe slots as they "
                                         "were before: ")))
        << busy.err.toStdString();
    // The backup it names is the receiver's 63 slots as they were. (Found by its name: Windows
    // keeps a user's data where no environment variable moves it.)
    QFile backup(busy.err.section(QStringLiteral("The slots as they were before: "), 1).trimmed());
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly)) << busy.err.toStdString();
    // The backup is a whole memory file of 63 slots.
    EXPECT_EQ(backup.size(), 16128);
}

// A table that leaves columns out changes only what it names: over the receiver's own
// records when written, over --base when converted; a slot held nowhere is refused.
TEST_F(CliRun, APartialTableChangesOnlyWhatItNames)
{
    const Bytes seeded = simSlots();
    // A table with only the Slot and Name columns, one row naming slot 5.
    writeFile(path("name.csv"), Bytes{'S', 'l', 'o', 't', ',', 'N', 'a', 'm', 'e', '\n',
                                      '5', ',', 'H', 'a', 'm', 'b', 'u', 'r', 'g', '\n'});
    const Outcome write = cli({QStringLiteral("slots"), QStringLiteral("write"), path("name.csv")});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    Bytes expected = seeded;
    // Eight bytes copy "Hamburg" and its terminating zero; slot 5's record starts at 4 × 256 =
    // 1024 and the name at byte 18 in it, so bytes 1042 to 1049 change.
    std::copy_n("Hamburg", 8, expected.begin() + 4 * 256 + 18);
    EXPECT_EQ(simSlots(), expected);
    // One slot, in the singular.
    EXPECT_TRUE(write.out.startsWith(QStringLiteral("Wrote 1 slot from %1 in ").arg(path("name.csv"))))
        << write.out.toStdString();

    // Converted alone, the table has no record for slot 5 to start from.
    const Outcome alone = convert({path("name.csv"), path("n.Mem")});
    EXPECT_EQ(alone.status, 1);
    EXPECT_TRUE(alone.err.contains(QStringLiteral("line 2"))) << alone.err.toStdString();
    EXPECT_TRUE(alone.err.contains(QStringLiteral("--base"))) << alone.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("n.Mem")));

    // Over a base: a memory file of all 63 slots, the table's change in it.
    writeFile(path("base.Mem"), seeded);
    const Outcome based = convert({path("name.csv"), path("n.Mem"), QStringLiteral("--base"), path("base.Mem")});
    ASSERT_EQ(based.status, 0) << based.err.toStdString();
    // The base gives all 63 records, so the result equals what the write left in the receiver.
    EXPECT_EQ(readFile(path("n.Mem")), expected);
    EXPECT_EQ(based.out, QStringLiteral("Converted 63 slots from %1 into %2\n").arg(path("name.csv"), path("n.Mem")));

    // A table of whole records needs no base, but it is no memory file unless it names all 63.
    const Outcome all = convert({path("base.Mem"), path("all.csv")});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    QFile table(path("all.csv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = table.readAll().split('\n');
    table.close();
    QFile two(path("two.csv"));
    ASSERT_TRUE(two.open(QIODevice::WriteOnly));
    two.write(lines[0] + '\n' + lines[3] + '\n' + lines[9] + '\n');
    two.close();
    // Two whole rows are not enough for a memory file, which needs all 63.
    const Outcome partial = convert({path("two.csv"), path("t.Mem")});
    EXPECT_EQ(partial.status, 1);
    EXPECT_TRUE(partial.err.contains(QStringLiteral("names 2 of the 63 slots"))) << partial.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("t.Mem")));
    // Into a table they convert, and only those two slots come out.
    const Outcome kept = convert({path("two.csv"), path("t.csv")});
    ASSERT_EQ(kept.status, 0) << kept.err.toStdString();
    EXPECT_EQ(kept.out, QStringLiteral("Converted 2 slots from %1 into %2\n").arg(path("two.csv"), path("t.csv")));
    const Bytes back = readFile(path("t.csv"));
    // Three newlines: the header's and one for each of the two rows.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.data()), static_cast<qsizetype>(back.size())).count('\n'),
              3)
        << "the header and the two slots the table names";
}

TEST_F(CliRun, AMissingOrSilentReceiverIsAOneLineError)
{
    // The timer covers only the unreachable receiver.
    QElapsedTimer took;
    took.start();
    // An endpoint from the link harness at which nothing answers.
    const dz::Endpoint dead = deadEndpoint();
    const Outcome missing =
        cli({QStringLiteral("--device"), QString::fromStdString(dead.text()), QStringLiteral("info")}, false);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.count(QLatin1Char('\n')), 1) << missing.err.toStdString();
    EXPECT_EQ(missing.err, QStringLiteral("dizuro-cli: no receiver answers at %1; is this computer on the "
                                          "receiver's Wi-Fi (KAV Dizuro)?\n")
                               .arg(QString::fromStdString(dead.text())));
    // The program gives up in under 5 seconds.
    EXPECT_LT(took.elapsed(), 5000);

    dzsim::Faults silent;
    // The expected message shows that the very first question goes unanswered.
    silent.silenceAfter = 0;
    sim.setFaults(silent);
    const Outcome quiet = cli({QStringLiteral("info")});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.err, QStringLiteral("dizuro-cli: the receiver did not answer when asked which image runs\n"));
}

// Bad options, bad commands and an area off the screen are refused with exit status 2 before any
// connection.
TEST_F(CliRun, UsageErrorsExitWithTwoBeforeAnyConnection)
{
    const QStringList cases[] = {
        {QStringLiteral("--bogus"), QStringLiteral("info")},
        {QStringLiteral("scan"), QStringLiteral("--area"), QStringLiteral("100,0,750,480"), QStringLiteral("-o"),
         path("a.png")},
        {QStringLiteral("frobnicate")},
    };
    for (const QStringList& args : cases) {
        const Outcome r = cli(args);
        EXPECT_EQ(r.status, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("dizuro-cli: "))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Counted across all three cases.
    EXPECT_EQ(sim.stats().connections, 0u);

    // --version needs no receiver and prints the version the program was built with.
    const Outcome version = cli({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QStringLiteral("dizuro-cli %1\n").arg(QStringLiteral(DIZURO_VERSION)));
}

}  // namespace
}  // namespace dztest
