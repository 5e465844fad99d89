#pragma once
// Runs one software transfer once its checks have passed, and reports to its
// page through UpdateView. Three phases:
//
//   program: 09 E8 03 00 00          start: LAN driver image of 1000 bytes
//   receiver: 90                     accepted; the receiver clears its memory...
//   receiver: 0                      ...and says when it is done (a minute without a word ends it)
//   program: 81 <256 bytes>          block 1        receiver: 0
//   program: 82 <256 bytes>          block 2        receiver: 85 (busy) ... 0
//   ...                              until every byte is acknowledged
//
// Everything runs on the caller's thread; the waits handle events as they come.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "link/Reply.h"
#include "update/UpdateReport.h"

#include "update/UpdateEncoder.h"
#include "update/UpdateStart.h"

namespace dz {

class DeviceLink;

struct UpdateConfig {
    int clearingTickMs = 500;  // the clearing phase counts in these steps
    int frameWaitMs = 1000;    // one wait for the answer that follows a busy answer
};

class UpdateView {
public:
    virtual ~UpdateView() = default;
    // While a transfer runs, nothing may start another one or change its target.
    virtual void setTransferRunning(bool running) = 0;
    virtual void showProgress(const UpdateProgress& progress) = 0;
    // How it ended, shown before the controls are given back.
    virtual void showOutcome(const UpdateOutcome& outcome) = 0;
};

class UpdateTransfer final : public QObject {
    Q_OBJECT
public:
    UpdateTransfer(DeviceLink& link, UpdateView& view, UpdateConfig config = {}, QObject* parent = nullptr);

    // Sends the prepared file and returns once the outcome has been shown. NotStarted,
    // sending nothing, while another operation holds the link.
    UpdateOutcome run(PreparedUpdate update);
    bool running() const { return m_running; }

    // One tick of the clearing phase: counts on and keeps the watchdog from firing.
    void Timer2Timer();
    QTimer Timer2;

private:
    // The three phases; each returns the answer the next one acts on.
    Reply start(const UpdateEncoder& encoder);
    Reply clear();
    void sendData(UpdateEncoder& encoder, Reply answer);
    // How an answer that is no acknowledgement ends the transfer.
    void failed(const Reply& answer);
    void show();

    DeviceLink& m_link;
    UpdateView& m_view;
    UpdateConfig m_config;
    bool m_running = false;
    UpdateProgress m_progress;
    UpdateOutcome m_outcome;
    QElapsedTimer m_sendingClock;
};

}  // namespace dz
