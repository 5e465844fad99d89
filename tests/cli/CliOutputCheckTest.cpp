// What dizuro-cli checks of an output file before it asks the receiver anything: POSIX
// folders, permissions and /proc.

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include "cli/CliRunFixture.h"
#include "support/QtPrinting.h"

namespace dztest {
namespace {

// An output that cannot be written is found before anything goes to the receiver, not after
// the whole screen or all 63 slots have come.
TEST_F(CliRun, TheOutputIsCheckedBeforeAnythingIsSent)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
    writeFile(path("plain"), pattern(10, 1));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    writeFile(path("all.Mem"), simSlots());
    struct Case {
        QStringList args;
        QString says;
        bool needsNonRoot = false;  // the superuser may write into a folder without write permission
    };
    const QString missing = path("missing");
    const Case cases[] = {
        {{QStringLiteral("scan"), QStringLiteral("-o"), QStringLiteral("/nonexistent/x.png")},
         QStringLiteral("/nonexistent/x.png: the folder /nonexistent does not exist")},
        {{QStringLiteral("slots"), QStringLiteral("read"), QStringLiteral("-o"), missing + QStringLiteral("/x.Mem")},
         QStringLiteral("%1/x.Mem: the folder %1 does not exist").arg(missing)},
        {{QStringLiteral("scan"), QStringLiteral("-o"), path("taken.png")},
         QStringLiteral("%1: a folder, not a file").arg(path("taken.png"))},
        {{QStringLiteral("slots"), QStringLiteral("read"), QStringLiteral("-o"),
          path("plain") + QStringLiteral("/x.csv")},
         QStringLiteral("%1/x.csv: %1 is not a folder").arg(path("plain"))},
        // A folder in which no one can make a file, the superuser neither.
        {{QStringLiteral("scan"), QStringLiteral("-o"), QStringLiteral("/proc/x.bmp")},
         QStringLiteral("/proc/x.bmp: no file can be made in the folder /proc (")},
        {{QStringLiteral("slots"), QStringLiteral("read"), QStringLiteral("-o"),
          path("locked") + QStringLiteral("/x.Mem")},
         QStringLiteral("%1/x.Mem: no file can be made in the folder %1 (").arg(path("locked")),
         true},
    };
    for (const Case& c : cases) {
        if (c.needsNonRoot && ::geteuid() == 0) {
            continue;
        }
        const Outcome r = cli(c.args);
        EXPECT_EQ(r.status, 1) << c.says.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("dizuro-cli: ") + c.says)) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(sim.stats().connections, 0u);
    EXPECT_EQ(sim.stats().requests, 0u);

    // Without the receiver, the same check keeps a conversion from reading what it cannot write.
    const Outcome converted = convert({path("all.Mem"), missing + QStringLiteral("/x.csv")});
    EXPECT_EQ(converted.status, 1);
    EXPECT_EQ(converted.err, QStringLiteral("dizuro-cli: %1/x.csv: the folder %1 does not exist\n").arg(missing));
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
}  // namespace dztest
