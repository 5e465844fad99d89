/*
 * Turns the facts of a display scan into what the window and the terminal show: the counter label,
 * a percentage for the bar, the closing message, a one-line failure that names the unwritten file,
 * and a size-and-time summary. Each function reads only the progress or outcome it is given and
 * returns a new value, so they can be called in any order. Column counts and durations are worded
 * by countText and durationText.
 */
#include "scan/ScanWording.h"

#include <QDir>

#include <algorithm>

#include "report/Quantities.h"

namespace dz {

QString scanCounterText(const ScanProgress& p)
{
    // A counter of -1 means the receiver has not yet said it would send, so the label stays empty;
    // 0 and above show as the number.
    return p.counter < 0 ? QString() : QString::number(p.counter);
}

int scanPercent(const ScanProgress& p)
{
    // The last column fills the bar whatever was acknowledged, since acknowledgements trail the
    // counter by one column.
    if (p.lastCame) {
        return 100;
    }
    // A width of 0 or 1 leaves width - 1 with no span to divide by, so the bar stays at 0 until
    // the last column is in.
    if (p.width <= 1) {
        return 0;
    }
    // With width 800 and 399 acknowledged: 399 * 100 / 799 = 49 by integer division; the clamp
    // keeps any count outside 0 to width - 1 within 0..100.
    return std::clamp(p.acknowledged * 100 / (p.width - 1), 0, 100);
}

QString StatusText(const ScanOutcome& o)
{
    using Kind = ScanOutcome::Kind;
    switch (o.kind) {
        case Kind::Done:
            return QStringLiteral("All data received!");
        case Kind::NoLink:
            return QStringLiteral("No connection available!");
        case Kind::Timeout:
            return QStringLiteral("Timeout: Device doesn't respond!");
        case Kind::Incomplete:
            return QStringLiteral("Data incomplete: %1 of %2 columns missing!").arg(o.missing.size()).arg(o.width);
        // Nothing was sent, so there is no closing message to show.
        case Kind::NotStarted:
            return {};
        case Kind::Refused:
        case Kind::BadRecord:
        case Kind::LinkLost:
        case Kind::Cancelled:
            // These four kinds share the generic message after the switch; their status or cause
            // is worded only for the terminal.
            break;
    }
    return QStringLiteral("Device doesn't respond!");
}

QString scanFailureForTerminal(const ScanOutcome& o, const QString& file)
{
    using Kind = ScanOutcome::Kind;
    // Built once but appended only for kinds that ended partway: 12 columns of 800 gives " after
    // 12 of 800 columns".
    const QString after = QStringLiteral(" after %1 of %2")
                              .arg(o.columnsIn)
                              .arg(QString::fromStdString(countText(o.width, "column", "columns")));
    QString what;
    switch (o.kind) {
        case Kind::Done:
            return {};
        case Kind::NotStarted:
            what = QStringLiteral("the link to the receiver is busy; nothing was asked");
            break;
        case Kind::NoLink:
            what = QStringLiteral("the link to the receiver is down");
            break;
        case Kind::Timeout:
            what = QStringLiteral("the receiver stopped answering") + after;
            break;
        case Kind::Refused:
            what = QStringLiteral("the receiver refused the scan (its status was %1)").arg(o.status);
            break;
        case Kind::BadRecord:
            what = QStringLiteral("the receiver sent a record no column of the area can be") + after;
            break;
        case Kind::LinkLost:
            what = QStringLiteral("the link to the receiver was lost") + after;
            break;
        case Kind::Cancelled:
            what = QStringLiteral("stopped") + after;
            break;
        case Kind::Incomplete:
            // Three missing from column 5 on gives "3 of 800 columns never came (the first is
            // column 5; ...)"; with one missing it reads "(column 5; ...)". front() is read only
            // when the list is not empty.
            what = QStringLiteral("%1 of %2 columns never came (%3 %4; columns count from 0)")
                       .arg(o.missing.size())
                       .arg(o.width)
                       .arg(o.missing.size() == 1 ? QStringLiteral("column") : QStringLiteral("the first is column"))
                       .arg(o.missing.empty() ? 0 : o.missing.front());
            break;
    }
    // Every failure ends the same way, e.g. "stopped after 12 of 800 columns; scan.bmp was not
    // written."
    return QStringLiteral("%1; %2 was not written.").arg(what, QDir::toNativeSeparators(file));
}

QString scanSummary(const ScanOutcome& o)
{
    return QStringLiteral("Copied %1 \u00D7 %2 pixels in %3")
        .arg(o.width)
        .arg(o.height)
        .arg(QString::fromStdString(durationText(o.elapsedMs)));
}

}  // namespace dz
