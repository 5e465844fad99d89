#pragma once
// What a display scan reports, as facts: how far it has come and how it ended.
// ScanWording.h words them for the window and the command line.

#include <QtGlobal>

#include <vector>

namespace dz {

struct ScanProgress {
    // The latest column's index plus one; 0 once the receiver said it would send; -1 before.
    int counter = -1;
    // The counter as it stood when the latest acknowledgement went out.
    int acknowledged = 0;
    bool lastCame = false;  // the area's last column is in
    int columnsIn = 0;      // distinct columns painted
    int width = 0;          // the area's width when the scan began
};

struct ScanOutcome {
    enum class Kind {
        Done,        // every column from 0 to W - 1 came
        NotStarted,  // another operation holds the link; nothing was sent
        NoLink,      // the link is down
        Timeout,     // the watchdog ended a wait
        Refused,     // the receiver's status record said no (`status`)
        BadRecord,   // a record of a length or index no column has
        LinkLost,    // the link went down
        Cancelled,   // the user's Cancel, or Ctrl+C
        Incomplete,  // the last column came, but `missing` did not
    };

    Kind kind = Kind::NotStarted;
    int status = 0;
    int columnsIn = 0;
    int width = 0;
    int height = 0;
    std::vector<int> missing;  // columns of the area that never came
    qint64 elapsedMs = 0;

    bool ok() const { return kind == Kind::Done; }
};

}  // namespace dz
