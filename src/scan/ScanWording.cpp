#include "scan/ScanWording.h"

#include <algorithm>

#include "report/Quantities.h"

namespace dz {

QString scanCounterText(const ScanProgress& p)
{
    return p.counter < 0 ? QString() : QString::number(p.counter);
}

int scanPercent(const ScanProgress& p)
{
    if (p.lastCame) {
        return 100;
    }
    if (p.width <= 1) {
        return 0;
    }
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
        case Kind::NotStarted:
            return {};
        case Kind::Refused:
        case Kind::BadRecord:
        case Kind::LinkLost:
        case Kind::Cancelled:
            break;
    }
    return QStringLiteral("Device doesn't respond!");
}

QString scanSummary(const ScanOutcome& o)
{
    return QStringLiteral("Copied %1 \u00D7 %2 pixels in %3")
        .arg(o.width)
        .arg(o.height)
        .arg(QString::fromStdString(durationText(o.elapsedMs)));
}

}  // namespace dz
