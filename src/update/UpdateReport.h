#pragma once
// What a software transfer reports, as facts: the phase, what its counter counts,
// and how it ended. UpdateWording.h words them for the window and the command line.

#include <QtGlobal>

#include <cstdint>

namespace dz {

enum class UpdatePhase {
    Starting,  // the start request is out
    Clearing,  // the receiver took it and clears its memory
    Sending,   // the file goes out in blocks
};

struct UpdateProgress {
    UpdatePhase phase = UpdatePhase::Starting;
    // What the page's counter shows: half-seconds while the memory is cleared, the bytes
    // acknowledged once data flows, one more for every busy answer.
    int64_t counter = 0;
    int64_t bytesSent = 0;  // acknowledged by the receiver, in whole blocks
    int64_t fileSize = 0;
    int busyAnswers = 0;
    // The counter counted the clearing of the memory (the label "Clearing memory:"), and
    // counts bytes from the second data block on (the label "Bytes sent:").
    bool countedClearing = false;
    bool countsBytes = false;
};

struct UpdateOutcome {
    enum class Kind {
        Done,           // every byte acknowledged
        NotStarted,     // another operation holds the link; nothing was sent
        Refused,        // the start request was answered without the receiver taking it (`code`)
        ReceiverError,  // a block was answered with `code`, neither acknowledgement nor busy
        Timeout,        // the watchdog ended a wait
        LinkLost,       // the link went down
        BadAnswer,      // a frame or record no answer can be
        Interrupted,    // stopped on request (Ctrl+C)
    };

    Kind kind = Kind::NotStarted;
    int code = -1;
    // The receiver took the start and cleared its memory: its software is gone until a
    // transfer completes.
    bool memoryCleared = false;
    int64_t bytesSent = 0;  // of the file, acknowledged
    int64_t fileSize = 0;
    qint64 elapsedMs = 0;
    qint64 sendingMs = 0;  // from the first data block to the end

    bool ok() const { return kind == Kind::Done; }
};

}  // namespace dz
