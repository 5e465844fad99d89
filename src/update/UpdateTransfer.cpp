#include "update/UpdateTransfer.h"

#include <algorithm>

#include "link/DeviceLink.h"
#include "link/EventWait.h"
#include "link/RecordWalk.h"

namespace dz {

namespace {

// The start answered by 90, and in the same answer by 0: the memory is clear already.
bool acceptedThenCleared(const Reply& answer)
{
    const auto accepted = std::find(answer.codes.begin(), answer.codes.end(), record::kFactory);
    return accepted != answer.codes.end() &&
           std::find(accepted, answer.codes.end(), record::kAck) != answer.codes.end();
}

// The counter counts bytes from the second data block on.
bool countsBytesFrom(UpdateTarget target, int64_t startedAt)
{
    return target == UpdateTarget::Pocket ? startedAt > 64 && startedAt < 120 : startedAt > 1 && startedAt < 120;
}

}  // namespace

UpdateTransfer::UpdateTransfer(DeviceLink& link, UpdateView& view, UpdateConfig config, QObject* parent)
    : QObject(parent), Timer2(this), m_link(link), m_view(view), m_config(config)
{
    Timer2.setInterval(m_config.clearingTickMs);
    connect(&Timer2, &QTimer::timeout, this, &UpdateTransfer::Timer2Timer);
    connect(&m_link, &DeviceLink::watchdogFired, &Timer2, &QTimer::stop);
    // A clearing phase that has heard nothing for the keep-alive's interval stops
    // counting; the watchdog then ends it.
    connect(&m_link, &DeviceLink::keepAliveTicked, &Timer2, &QTimer::stop);
}

void UpdateTransfer::show()
{
    m_view.showProgress(m_progress);
}

void UpdateTransfer::Timer2Timer()
{
    ++m_progress.counter;
    show();
    m_link.restartWatchdog();
}

UpdateOutcome UpdateTransfer::run(PreparedUpdate update)
{
    const DeviceLink::Claim held = m_link.claim(LinkOperation::Update);
    if (!held) {
        return UpdateOutcome{};
    }
    QElapsedTimer clock;
    clock.start();
    UpdateEncoder encoder(update.target, std::move(update.file), update.name);
    m_running = true;
    m_progress = UpdateProgress{};
    m_progress.fileSize = encoder.fileSize();
    m_outcome = UpdateOutcome{};
    m_outcome.kind = UpdateOutcome::Kind::BadAnswer;
    m_outcome.fileSize = encoder.fileSize();
    m_sendingClock.invalidate();
    show();
    m_view.setTransferRunning(true);
    pumpOnce();

    Reply answer = start(encoder);
    const bool accepted = answer.ok() && answer.code() == record::kFactory;
    const bool refused = answer.ok() && !accepted && !acceptedThenCleared(answer);
    m_outcome.memoryCleared = answer.ok() && !refused;
    if (accepted) {
        answer = clear();
    }
    if (refused) {
        m_outcome.kind = UpdateOutcome::Kind::Refused;
        m_outcome.code = answer.code();
        m_progress.counter = 0;
        show();
    } else {
        sendData(encoder, std::move(answer));
    }

    m_running = false;
    // The blocks are whole; the file's bytes are what was delivered.
    m_outcome.bytesSent = std::min(m_progress.bytesSent, m_progress.fileSize);
    m_outcome.elapsedMs = clock.elapsed();
    m_outcome.sendingMs = m_sendingClock.isValid() ? m_sendingClock.elapsed() : 0;
    m_view.showOutcome(m_outcome);
    m_view.setTransferRunning(false);
    return m_outcome;
}

Reply UpdateTransfer::start(const UpdateEncoder& encoder)
{
    const StartRequest request = BuildStartRequest(encoder.target(), static_cast<uint64_t>(encoder.fileSize()));
    return m_link.request(request, Reading::Answer);
}

Reply UpdateTransfer::clear()
{
    // Waits for the receiver's word that its memory is clear, for as long as it goes on
    // counting: the ticks keep the watchdog from firing.
    m_progress.phase = UpdatePhase::Clearing;
    m_progress.countedClearing = true;
    show();
    Timer2.setInterval(m_config.clearingTickMs);
    Timer2.start();
    Reply cleared = m_link.receive(Reading::Answer);
    Timer2.stop();
    return cleared;
}

void UpdateTransfer::sendData(UpdateEncoder& encoder, Reply answer)
{
    for (;;) {
        if (!answer.ok()) {
            failed(answer);
            return;
        }
        const int code = answer.code();
        if (code == record::kPocket) {
            ++m_progress.counter;  // busy: its real answer follows
            ++m_progress.busyAnswers;
            show();
            m_link.restartWatchdog();
            answer = m_link.receive(Reading::Answer);
            continue;
        }
        if (code != record::kAck) {
            m_outcome.kind = UpdateOutcome::Kind::ReceiverError;
            m_outcome.code = code;
            m_progress.counter = 0;
            show();
            return;
        }
        m_progress.phase = UpdatePhase::Sending;
        m_progress.bytesSent = encoder.BytesSent;
        m_progress.counter = encoder.BytesSent;
        const bool done = encoder.complete();
        const UpdateEncoder::Block block = encoder.BuildNextBlock();
        if (done) {
            show();
            // After the last acknowledgement one more block of filler goes out, unanswered:
            // the receiver has always been sent it.
            m_outcome.kind = UpdateOutcome::Kind::Done;
            m_link.send(block.bytes);
            return;
        }
        if (block.carriesData && countsBytesFrom(encoder.target(), block.startedAt)) {
            m_progress.countsBytes = true;
        }
        show();
        if (!m_sendingClock.isValid()) {
            m_sendingClock.start();
        }
        answer = m_link.request(block.bytes, Reading::Answer);
    }
}

void UpdateTransfer::failed(const Reply& answer)
{
    switch (answer.end) {
        case Reply::End::Timeout:
            m_outcome.kind = UpdateOutcome::Kind::Timeout;
            break;
        case Reply::End::LinkLost:
        case Reply::End::Refused:
            m_outcome.kind = UpdateOutcome::Kind::LinkLost;
            break;
        case Reply::End::Interrupted:
        case Reply::End::Closed:
            m_outcome.kind = UpdateOutcome::Kind::Interrupted;
            break;
        default:
            m_outcome.kind = UpdateOutcome::Kind::BadAnswer;
            break;
    }
}

}  // namespace dz
