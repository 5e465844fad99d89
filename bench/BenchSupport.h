#pragma once
// What the transfer benchmarks share: the measured figures, the dialogs that only
// keep the outcome, a bare client's socket to the simulated receiver, and the
// process kept on one CPU.
//
// One CPU: on a virtual machine a wake-up across CPUs costs more than the whole
// round trip and comes and goes from run to run, for the program and the floor
// alike; on one CPU both are measured the same way.

#include <QString>

#include <sched.h>

#include <cstdint>
#include <cstdio>

#include "BenchTable.h"
#include "platform/Clock.h"
#include "platform/Socket.h"
#include "ui/Dialogs.h"

namespace dzbench {

using dz::threadCpuMs;

inline void keepToOneCpu()
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ::sched_setaffinity(0, sizeof one, &one);
}

struct Figures {
    double wallMs = 0;
    double cpuMs = 0;
    bool ok = false;
};

// The faster of two runs; both must have ended as they should.
inline Figures best(const Figures& a, const Figures& b)
{
    Figures f = a.wallMs <= b.wallMs ? a : b;
    f.ok = a.ok && b.ok;
    return f;
}

// The program's run beside the floor's, and the CPU time of each.
inline void figuresRow(const char* name, const Figures& p, const Figures& f, const char* target)
{
    char program[32];
    char floor[32];
    std::snprintf(program, sizeof program, "%.1f ms", p.wallMs);
    std::snprintf(floor, sizeof floor, "%.1f ms", f.wallMs);
    row(name, program, floor, p.wallMs / f.wallMs, target, p.ok && f.ok);
    std::snprintf(program, sizeof program, "%.1f ms", p.cpuMs);
    std::snprintf(floor, sizeof floor, "%.1f ms", f.cpuMs);
    row("  its CPU time", program, floor, 0, "");
}

// Keeps the text of the last box; answers every question with yes and every file dialog with no.
class Outcome final : public dz::Dialogs {
public:
    QString text;
    void information(const QString& t) override { text = t; }
    bool confirm(const QString&, dz::DefaultAnswer) override { return true; }
    bool openFile(dz::FileDialogSettings&) override { return false; }
    bool saveFile(dz::FileDialogSettings&) override { return false; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
};

// A blocking loopback client with Nagle off; kNoSocket when the receiver cannot be reached.
inline dz::net::Handle connectTo(uint16_t port)
{
    const dz::net::Handle socket = dz::net::openTcp(false);
    dz::net::setNoDelay(socket);
    if (dz::net::connect(socket, dz::net::Address{dz::net::kLoopback, port}) != 0) {
        dz::net::close(socket);
        return dz::net::kNoSocket;
    }
    return socket;
}

// Sends all of `n` bytes in one call, as a bare client does.
inline bool sendAll(dz::net::Handle socket, const void* data, std::size_t n)
{
    return dz::net::send(socket, data, n, false) == static_cast<long>(n);
}

// Reads exactly `n` bytes.
inline bool readExactly(dz::net::Handle socket, uint8_t* into, std::size_t n)
{
    for (std::size_t got = 0; got < n;) {
        const long r = dz::net::receive(socket, into + got, n - got, false);
        if (r <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace dzbench
