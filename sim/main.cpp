// dizuro-sim: the simulated receiver as a program of its own.
//   dizuro-sim --listen 127.0.0.1:55555 --mode factory --split

#ifndef _WIN32
#include <unistd.h>
#endif
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SimReceiver.h"

namespace {

// Written by the signal handler and polled by main's wait loop. volatile sig_atomic_t is the type
// a handler may write to.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

// One row of the option table: the flag, its argument placeholder (shown in usage), its help line,
// and apply, which writes the value into a SimState and returns false when the value is bad.
struct Option {
    const char* name;
    const char* argument;  // nullptr: a switch
    const char* help;
    std::function<bool(std::string_view, dzsim::SimState&)> apply;
};

// Accepts only a whole decimal number from 0 to 1000000000, which fits in int. The copy gives
// strtol a null-terminated string. Trailing text such as "12ms" leaves *end non-zero, and an empty
// string is rejected.
bool toInt(std::string_view text, int* value)
{
    char* end = nullptr;
    const std::string copy(text);
    const long v = std::strtol(copy.c_str(), &end, 10);
    if (copy.empty() || *end != '\0' || v < 0 || v > 1000000000) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// Slot numbers run from 1 to SlotsJob::kSlots.
bool toSlot(std::string_view text, int* slot)
{
    return toInt(text, slot) && *slot >= 1 && *slot <= dzsim::SlotsJob::kSlots;
}

// Both parsing and usage() read this one table, so the help lists exactly the options that are
// accepted.
std::vector<Option> options()
{
    using S = dzsim::SimState;
    return {
        {"--mode", "pocket|factory|CODE", "which image runs: the answer to 0x55 (default pocket)",
         [](std::string_view v, S& s) {
             // The mode is pocket, factory or a number below 256, which becomes the answer byte to
             // 0x55.
             int code = 0;
             if (v == "pocket") {
                 s.sync.imageAnswer = dzsim::SyncJob::kPocket;
             } else if (v == "factory") {
                 s.sync.imageAnswer = dzsim::SyncJob::kFactory;
             } else if (toInt(v, &code) && code < 256) {
                 s.sync.imageAnswer = static_cast<uint8_t>(code);
             } else {
                 return false;
             }
             return true;
         }},
        {"--split", nullptr, "every answer byte in a write of its own, 1 ms apart",
         [](std::string_view, S& s) { return s.faults.split = true; }},
        {"--coalesce", nullptr, "all frames of one answer in one write",
         [](std::string_view, S& s) { return s.faults.coalesce = true; }},
        {"--delay", "MS", "delay every answer by MS milliseconds",
         [](std::string_view v, S& s) { return toInt(v, &s.faults.answerDelayMs); }},
        {"--jitter", "MS", "delay every answer by up to MS milliseconds more, at random",
         [](std::string_view v, S& s) { return toInt(v, &s.faults.answerJitterMs); }},
        {"--silence-after", "N", "answer nothing after the first N requests",
         [](std::string_view v, S& s) { return toInt(v, &s.faults.silenceAfter); }},
        {"--drop-after", "N", "close the connection when request N+1 arrives",
         [](std::string_view v, S& s) { return toInt(v, &s.faults.dropAfter); }},
        {"--oversize-at", "N", "answer request N with a frame that says 1100 bytes",
         [](std::string_view v, S& s) { return toInt(v, &s.faults.oversizeAt); }},
        {"--undersize-at", "N", "answer request N with a frame that says 2 bytes",
         [](std::string_view v, S& s) { return toInt(v, &s.faults.undersizeAt); }},
        {"--unknown-at", "N", "answer request N with a record of the unknown code 7",
         [](std::string_view v, S& s) { return toInt(v, &s.faults.unknownCodeAt); }},
        {"--random-faults", "PERMILLE", "let PERMILLE answers in a thousand go wrong in a random way",
         [](std::string_view v, S& s) {
             // Checked after storing: a value above 1000 fails, and main then exits.
             return toInt(v, &s.faults.randomPerMille) && s.faults.randomPerMille <= 1000;
         }},
        {"--seed", "N", "seed of the random faults (default 1)",
         [](std::string_view v, S& s) {
             int seed = 0;
             const bool ok = toInt(v, &seed);
             // toInt caps the value at 1000000000, so the conversion to uint32_t keeps it
             // unchanged.
             s.faults.randomSeed = static_cast<uint32_t>(seed);
             return ok;
         }},
        {"--clear-ms", "MS", "clearing the memory before an update takes MS milliseconds (default 1200)",
         [](std::string_view v, S& s) { return toInt(v, &s.update.clearMs); }},
        {"--start-answer", "CODE", "answer an update's start request with CODE instead of 90",
         [](std::string_view v, S& s) {
             int code = 0;
             // The code must fit the uint8_t answer byte, so it must be 0 to 255.
             const bool ok = toInt(v, &code) && code < 256;
             s.update.startAnswer = static_cast<uint8_t>(code);
             return ok;
         }},
        {"--keep-update", "FILE", "write the file of an update to FILE once all of it has come",
         [](std::string_view v, S& s) {
             // An empty file name is refused.
             s.update.keepFile = std::string(v);
             return !v.empty();
         }},
        {"--busy-every", "N", "answer every Nth update block with 85 (busy) before its 0",
         [](std::string_view v, S& s) { return toInt(v, &s.update.busyEvery); }},
        {"--busy-repeats", "N", "how many 85s a busy answer gives (default 1)",
         [](std::string_view v, S& s) { return toInt(v, &s.update.busyRepeats); }},
        {"--slot-short-blocks", nullptr, "send slot blocks of 256 bytes, without the last 8 record bytes",
         [](std::string_view, S& s) { return s.memory.shortBlocks = true; }},
        {"--slot-wrong-length", "SLOT", "send the block of SLOT with 260 bytes",
         [](std::string_view v, S& s) { return toSlot(v, &s.memory.wrongLengthSlot); }},
        {"--slot-out-of-range", "SLOT", "send the block of SLOT with the slot number 64",
         [](std::string_view v, S& s) { return toSlot(v, &s.memory.outOfRangeSlot); }},
        {"--slot-missing", "SLOT", "never send the block of SLOT",
         [](std::string_view v, S& s) { return toSlot(v, &s.memory.missingSlot); }},
        {"--scan-status", "CODE", "answer a scan request with the status CODE instead of 0",
         [](std::string_view v, S& s) { return toInt(v, &s.scan.status) && s.scan.status < 256; }},
        {"--scan-wrong-length", "COLUMN", "send the record of COLUMN one byte too long",
         [](std::string_view v, S& s) { return toInt(v, &s.scan.wrongLengthColumn); }},
        {"--scan-index-beyond", "COLUMN", "send the record of COLUMN with the index W",
         [](std::string_view v, S& s) { return toInt(v, &s.scan.indexBeyondColumn); }},
        {"--scan-out-of-order", nullptr, "send the columns in swapped pairs: 1, 0, 3, 2, ...",
         [](std::string_view, S& s) { return s.scan.outOfOrder = true; }},
        {"--scan-repeat", "COLUMN", "send COLUMN twice and the column after it never",
         [](std::string_view v, S& s) { return toInt(v, &s.scan.repeatedColumn); }},
        {"--scan-silent", "COLUMN", "never send COLUMN: the scan stalls there",
         [](std::string_view v, S& s) { return toInt(v, &s.scan.silentColumn); }},
        {"--slot-wrong-store", "SLOT", "acknowledge a write to SLOT but store the record with a byte changed",
         [](std::string_view v, S& s) { return toSlot(v, &s.memory.wrongStoreSlot); }},
        {"--slot-busy", "SLOT", "answer a write to SLOT with 85 (busy) and keep the old record",
         [](std::string_view v, S& s) { return toSlot(v, &s.memory.busyWriteSlot); }},
    };
}

// The left column is the flag plus its placeholder, padded to 28 characters. --help is added by
// hand because main handles it outside the table.
void usage(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: dizuro-sim [--listen 127.0.0.1:PORT] [options]\n"
                 "A simulated KAV Dizuro receiver on a loopback TCP port (default 127.0.0.1:55555).\n\n");
    for (const auto& o : options()) {
        std::string left = std::string(o.name) + (o.argument ? std::string(" ") + o.argument : "");
        std::fprintf(out, "  %-28s %s\n", left.c_str(), o.help);
    }
    std::fprintf(out, "  %-28s %s\n", "--help", "this text");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    // 55555 is used when no --listen is given.
    int port = 55555;
    // Options are collected in a SimState of their own and copied into the receiver only after
    // every argument has parsed.
    dzsim::SimState settings;
    const auto table = options();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Help prints and exits with 0 at once, wherever it appears.
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        // --listen is handled outside the table. As the last argument, with no value, it falls
        // through and is reported as unknown.
        if (arg == "--listen" && i + 1 < argc) {
            const std::string_view where = argv[++i];
            // The last colon splits host from port, so the host part may itself contain colons.
            const auto colon = where.rfind(':');
            host = std::string(where.substr(0, colon));
            // A missing colon, a non-number or a port above 65535 exits with 2, the code used for
            // every argument error.
            if (colon == std::string_view::npos || !toInt(where.substr(colon + 1), &port) || port > 65535) {
                std::fprintf(stderr, "dizuro-sim: --listen takes HOST:PORT, e.g. 127.0.0.1:55555\n");
                return 2;
            }
            continue;
        }
        // A flag is matched against the table by exact name. An option with an argument consumes
        // the next argv entry as its value.
        bool known = false;
        for (const auto& o : table) {
            if (arg != o.name) {
                continue;
            }
            known = true;
            std::string_view value;
            if (o.argument) {
                if (i + 1 >= argc) {
                    std::fprintf(stderr, "dizuro-sim: %s needs %s\n", o.name, o.argument);
                    return 2;
                }
                value = argv[++i];
            }
            // A switch gets an empty value; apply decides whether a value is valid.
            if (!o.apply(value, settings)) {
                std::fprintf(stderr, "dizuro-sim: bad value for %s: %.*s\n", o.name, static_cast<int>(value.size()),
                             value.data());
                return 2;
            }
        }
        if (!known) {
            std::fprintf(stderr, "dizuro-sim: unknown option %.*s (see --help)\n", static_cast<int>(arg.size()),
                         arg.data());
            return 2;
        }
    }

    dzsim::SimReceiver sim;
    // Job settings are copied under the receiver's lock. The request log stays off, so a long run
    // does not keep every request.
    sim.with([&](dzsim::SimState& s) {
        s.sync = settings.sync;
        s.update = settings.update;
        s.scan = settings.scan;
        s.memory = settings.memory;
        s.stats.keepLog = false;
    });
    // The faults go in through setFaults(), which also restarts their request count.
    sim.setFaults(settings.faults);
    // Port 0 lets the receiver choose a free port, so the line printed below reads it back with
    // sim.port(). A start failure exits with 1.
    if (!sim.start(host, static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "dizuro-sim: %s\n", sim.error().c_str());
        return 1;
    }
    std::printf("dizuro-sim listening on %s:%u\n", sim.host().c_str(), sim.port());
    // stdout is fully buffered when it is not a terminal, so the flush lets a reader on a pipe see
    // the port at once.
    std::fflush(stdout);

    // The handlers only set g_stop; stopping happens after the loop.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // pause() returns after any caught signal, so the loop rechecks g_stop each time.
    while (!g_stop) {
#ifdef _WIN32
        // No pause() there: Ctrl+C comes as SIGINT on a thread of the console's own.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
#else
        ::pause();
#endif
    }
    // Stopping first means no connection is still counting when the stats are read.
    sim.stop();
    const auto stats = sim.stats();
    std::printf("dizuro-sim: %llu connections, %llu requests\n", static_cast<unsigned long long>(stats.connections),
                static_cast<unsigned long long>(stats.requests));
    return 0;
}
