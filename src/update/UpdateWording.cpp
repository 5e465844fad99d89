/*
 * Turns a transfer's facts into text, and holds no state. The page gets a counter label, the
 * counter and a percentage; the window gets one fixed message per outcome or refusal through the
 * two StatusText overloads. The command line gets sentences that begin with the file's name and
 * tell where the transfer stopped, the receiver's code if there is one, and what state the
 * receiver's software is left in.
 */
#include "update/UpdateWording.h"

#include <algorithm>

#include "report/Quantities.h"

namespace dz {

QString updateCounterLabel(const UpdateProgress& p)
{
    // Bytes win over clearing, because both flags stay set once set during a transfer; neither
    // gives an empty label.
    if (p.countsBytes) {
        return QStringLiteral("Bytes sent:");
    }
    if (p.countedClearing) {
        return QStringLiteral("Clearing memory:");
    }
    return {};
}

QString updateCounterText(const UpdateProgress& p)
{
    return QString::number(p.counter);
}

int updatePercent(const UpdateProgress& p)
{
    // A zero or negative size gives 0 instead of dividing by zero.
    if (p.fileSize <= 0) {
        return 0;
    }
    // Integer division truncates, so 999 of 1000 bytes gives 99; whole blocks can pass the file
    // size, as with 1024 of 1000 giving 102, and the minimum caps that at 100.
    return static_cast<int>(std::min<int64_t>(100, 100 * p.bytesSent / p.fileSize));
}

QString StatusText(const UpdateOutcome& o)
{
    using Kind = UpdateOutcome::Kind;
    switch (o.kind) {
        case Kind::Done:
            return QStringLiteral("File transfer finished successfully!");
        case Kind::Refused:
            return QStringLiteral("NACK_RX_Queue: Configuration can not be saved!");
        case Kind::ReceiverError:
            return QStringLiteral("Exception caused by device driver!");
        case Kind::Timeout:
            return QStringLiteral("Timeout: Device doesn't respond!");
        case Kind::NotStarted:
            // Nothing is shown for a transfer that never claimed the link.
            return {};
        // These three share the fallback text after the switch, as does any value outside the
        // enum.
        case Kind::LinkLost:
        case Kind::BadAnswer:
        case Kind::Interrupted:
            break;
    }
    return QStringLiteral("File cannot be loaded into KAV!");
}

QString StatusText(const UpdateRefusal& r)
{
    using Kind = UpdateRefusal::Kind;
    // r.file is UTF-8, and fromStdString decodes it as UTF-8.
    const QString file = QString::fromStdString(r.file);
    switch (r.kind) {
        case Kind::NoFileOrLink:
            return QStringLiteral("No connection or file available!");
        case Kind::Folder:
            return QStringLiteral("\"%1\" is a folder, not an update file. Choose the update file with File > Open.")
                .arg(file);
        case Kind::Unreadable:
            return QStringLiteral(
                       "The update file \"%1\" cannot be read (%2). Check the file and choose it again "
                       "with File > Open.")
                .arg(file, QString::fromStdString(r.detail));
        case Kind::Empty:
            return QStringLiteral("The update file \"%1\" is empty. Nothing was sent to the receiver.").arg(file);
        case Kind::TooLarge:
            return QStringLiteral(
                       "The update file \"%1\" is larger than 4 GiB, more than the receiver can take. "
                       "Nothing was sent.")
                .arg(file);
        case Kind::NotKpf:
            // Unlike the command-line text, the window's text does not name the file.
            return QStringLiteral("No  *.KPF File!");
        case Kind::NotBin:
            return QStringLiteral("No  *.BIN File!");
        case Kind::NoTarget:
            return QStringLiteral("No Target selected!");
    }
    return {};
}

QString updateRefusalForTerminal(const UpdateRefusal& r)
{
    using Kind = UpdateRefusal::Kind;
    const QString file = QString::fromStdString(r.file);
    switch (r.kind) {
        case Kind::NoFileOrLink:
            return QStringLiteral("%1: no such file").arg(file);
        case Kind::Folder:
            return QStringLiteral("%1: a folder, not an update file").arg(file);
        case Kind::Unreadable:
            return QStringLiteral("%1: cannot be read (%2)").arg(file, QString::fromStdString(r.detail));
        case Kind::Empty:
            return QStringLiteral("%1: the file is empty; nothing was sent").arg(file);
        case Kind::TooLarge:
            return QStringLiteral("%1: larger than 4 GiB, more than the receiver can take; nothing was sent").arg(file);
        case Kind::NotKpf:
            return QStringLiteral("%1: a pocket software package's name ends in .KPF or .kpf").arg(file);
        case Kind::NotBin:
            return QStringLiteral("%1: a LAN driver image's name ends in .BIN or .bin").arg(file);
        // Points the user to the --target option.
        case Kind::NoTarget:
            return QStringLiteral(
                       "%1: the name ends neither in .KPF nor in .BIN; --target pocket or --target lan "
                       "says which it is")
                .arg(file);
    }
    return {};
}

QString updateAftermath(const UpdateOutcome& o)
{
    // Nothing follows a success or a transfer that never started.
    if (o.ok() || o.kind == UpdateOutcome::Kind::NotStarted) {
        return {};
    }
    // memoryCleared comes from the answer to the start request, so any failure after the receiver
    // accepted warns that its software is incomplete.
    if (o.memoryCleared) {
        return QStringLiteral(
            "The receiver had already cleared its memory for the new software, so its software is "
            "incomplete now: run the update again before you switch the receiver off.");
    }
    return QStringLiteral("The receiver did not take the update; its software is as it was.");
}

QString updateFailureForTerminal(const UpdateOutcome& o, const QString& file)
{
    using Kind = UpdateOutcome::Kind;
    QString where;
    // A transfer that stopped after 512 of 1000 bytes gets " after" with both sizes; with no bytes
    // acknowledged, it stopped before the first block if the memory was cleared, or else before
    // the receiver took the update.
    if (o.bytesSent > 0) {
        where = QStringLiteral(" after %1 of %2")
                    .arg(QString::fromStdString(sizeText(o.bytesSent)), QString::fromStdString(sizeText(o.fileSize)));
    } else if (o.memoryCleared) {
        where = QStringLiteral(" before the first block");
    } else {
        where = QStringLiteral(" before it took the update");
    }
    // The default code of -1 adds nothing; any code from 0 up is quoted.
    const QString code = o.code >= 0 ? QStringLiteral(" (it answered %1)").arg(o.code) : QString();
    QString what;
    switch (o.kind) {
        case Kind::Done:
            return {};
        case Kind::NotStarted:
            return QStringLiteral("%1: not sent; the link to the receiver is down or busy").arg(file);
        case Kind::Refused:
            // A refusal leaves out the position, as it always comes before any block.
            what = QStringLiteral("the receiver refused the update%1").arg(code);
            break;
        case Kind::ReceiverError:
            what = QStringLiteral("the receiver reported an error%1%2").arg(where, code);
            break;
        case Kind::Timeout:
            what = QStringLiteral("the receiver stopped answering%1").arg(where);
            break;
        case Kind::LinkLost:
            what = QStringLiteral("the link to the receiver was lost%1").arg(where);
            break;
        case Kind::BadAnswer:
            what = QStringLiteral("an answer of the receiver was not understood%1").arg(where);
            break;
        case Kind::Interrupted:
            what = QStringLiteral("stopped%1").arg(where);
            break;
    }
    // The aftermath goes on a second line, which stays empty for outcomes that have none.
    return QStringLiteral("%1: %2.\n%3").arg(file, what, updateAftermath(o));
}

QString updateSummary(const UpdateOutcome& o)
{
    QString line =
        QStringLiteral("Wrote %1 in %2")
            .arg(QString::fromStdString(sizeText(o.bytesSent)), QString::fromStdString(durationText(o.elapsedMs)));
    const std::string rate = rateText(o.bytesSent, o.sendingMs);
    // When rateText gives nothing, the line ends after the duration.
    if (!rate.empty()) {
        line += QStringLiteral(" (%1)").arg(QString::fromStdString(rate));
    }
    return line;
}

}  // namespace dz
