#pragma once
// dizuro-cli as a user runs it: a process of its own, without a display, against the
// simulated receiver, with a folder of its own for files and backups.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SimReceiver.h"
#include "support/TestFiles.h"

namespace dztest {

using Bytes = std::vector<uint8_t>;

struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

inline Bytes pattern(std::size_t size, uint8_t seed)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    }
    return b;
}

class CliRun : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.error();
        ASSERT_TRUE(dir.isValid());
        sim.with([](dzsim::SimState& s) { s.update.clearMs = 30; });
    }

    // Runs the program with the simulator as its receiver; `device` false leaves the endpoint to `args`.
    Outcome cli(const QStringList& args, bool device = true) { return run(args, device, {}); }

    // `meanwhile` runs once the program has started, while it runs.
    Outcome run(const QStringList& args, bool device, const std::function<void(QProcess&)>& meanwhile)
    {
        QProcess p;
        // No display of any kind: the program must not need one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QString::fromLatin1(name));
        }
        // Its backups of the receiver's slots go to this test's folder.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        p.setProcessEnvironment(env);
        QStringList all;
        if (device) {
            all << QStringLiteral("--device") << QStringLiteral("127.0.0.1:%1").arg(sim.port());
        }
        p.start(QStringLiteral(DIZURO_CLI), all + args);
        Outcome r;
        if (meanwhile) {
            if (!p.waitForStarted(5000)) {
                return r;
            }
            meanwhile(p);
        }
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Converts without the receiver: the command takes no --device.
    Outcome convert(const QStringList& args)
    {
        return cli(QStringList{QStringLiteral("slots"), QStringLiteral("convert")} + args, false);
    }

    // As the program names files it speaks of: with the system's separators.
    QString path(const char* name) const { return QDir::toNativeSeparators(dir.filePath(QString::fromLatin1(name))); }
    Bytes simSlots()
    {
        return sim.with([](dzsim::SimState& s) {
            Bytes all;
            for (const Bytes& r : s.memory.records) {
                all.insert(all.end(), r.begin(), r.end());
            }
            return all;
        });
    }

    dzsim::SimReceiver sim;
    QTemporaryDir dir;
};

}  // namespace dztest
