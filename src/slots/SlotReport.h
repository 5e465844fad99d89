#pragma once
// What a slot transfer reports: the phase it is in, how far it has come, and how it
// ended, as facts. SlotWording.h turns them into the texts the window and the
// command line show.

#include <QString>

#include <vector>

namespace dz {

enum class SlotTask { Read, Write, Clear };
enum class SlotPhase { Reading, BackingUp, Writing, Clearing, Verifying };

struct SlotProgress {
    SlotPhase phase = SlotPhase::Reading;
    int slot = 0;   // the slot just handled; 0 as the phase begins
    int done = 0;   // slots handled in this phase
    int total = 0;  // slots this phase asks for or sends
};

struct SlotOutcome {
    enum class Kind {
        Done,              // every slot read; or written (cleared) and read back the same
        Incomplete,        // a read that did not get every slot: `missing`
        NotStarted,        // the link is down or held by another operation; nothing was sent
        BackupIncomplete,  // the backup read did not get `missing`; nothing was written
        BackupNotSaved,    // the backup file could not be made (`error`); nothing was written
        TableRefused,      // the table does not apply to the receiver's slots (`error`); nothing was written
        Rejected,          // the receiver answered the write of `failedSlot` with `code`
        Timeout,           // no answer to the write of `failedSlot`
        LinkLost,          // the link went down
        Stopped,           // stopped on request, after the slot in flight
        Differs,           // written, but `differing` read back otherwise or did not come back
    };

    SlotTask task = SlotTask::Read;
    Kind kind = Kind::Done;
    std::vector<int> missing;    // slots a read (or the backup read) did not get
    std::vector<int> written;    // slots the receiver acknowledged
    std::vector<int> differing;  // slots the read-back did not give back as sent
    std::vector<int> skipped;    // slots not held, so not written: the receiver keeps its own
    int planned = 0;             // slots the write or clear was to send
    int failedSlot = 0;
    int code = -1;      // the receiver's answer to `failedSlot`
    int badBlocks = 0;  // slot blocks of a length or number no block has
    QString backupPath;
    QString error;
    qint64 elapsedMs = 0;

    bool ok() const { return kind == Kind::Done; }
    // Something reached the receiver's slots.
    bool changedReceiver() const { return !written.empty(); }
};

}  // namespace dz
