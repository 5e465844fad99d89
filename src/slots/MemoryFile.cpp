/*
 * Reads and writes the memory-slot files and turns each failure into a message for the user.
 * Reading goes through readWhole, which caps the size and loads the whole file, then through
 * readMemoryImage for memory files or the CSV parser for tables. The output argument or the store
 * is changed only after all checks pass. Writing builds the bytes first, then hands them to
 * saveFileWhole and wraps any reason it returns. A store missing some slots is refused before
 * anything is written.
 */
#include "slots/MemoryFile.h"

#include <QDir>
#include <QFile>

#include "files/SaveFile.h"
#include "slots/SlotWording.h"

namespace dz {

namespace {

// Far beyond any memory file; choosing some huge file by mistake must not take all the memory there is.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString notLoaded(const QString& path, const QString& why)
{
    return QStringLiteral("Cannot load the memory file %1: %2\nThe memory slots were left as they were.")
        .arg(shown(path), why);
}

// The whole file, or why not.
std::optional<QString> readWhole(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return file.errorString();
    }
    // The size is checked before readAll, so a huge file is never loaded into memory; the limit is
    // 64 MiB.
    if (file.size() > kLargestFile) {
        return QStringLiteral("it is far too large for a memory file.");
    }
    bytes = file.readAll();
    // readAll returns whatever it got, so a read that failed partway shows only in the device's
    // error state.
    if (file.error() != QFileDevice::NoError) {
        return file.errorString();
    }
    return std::nullopt;
}

// `what` names the kind of file in the message: "memory file", "table".
std::optional<QString> saveWhole(const QString& path, const char* data, qint64 size, const QString& what)
{
    // saveFileWhole returns the reason it could not save; the message passes that reason on and
    // names the path in native separators.
    if (const std::optional<QString> why = saveFileWhole(path, data, size)) {
        return QStringLiteral(
                   "Cannot save the %1 %2: %3\nAn earlier file of that name was left as it was; choose another "
                   "folder or name.")
            .arg(what, shown(path), *why);
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> readMemoryFile(const QString& path, MemoryFileContent& content)
{
    QByteArray bytes;
    if (const std::optional<QString> why = readWhole(path, bytes)) {
        return notLoaded(path, *why);
    }
    // Only a shorter file is refused here, with both byte counts in the message; a longer one is
    // accepted and its extra bytes become the tail.
    if (bytes.size() < slot::kStoreSize) {
        return notLoaded(path, QStringLiteral("it holds %1 bytes, but the 63 memory slots need %2. Choose a memory "
                                              "file saved after a complete read.")
                                   .arg(bytes.size())
                                   .arg(slot::kStoreSize));
    }
    // The dereference rests on the size check above, because readMemoryImage returns nothing only
    // for fewer than kStoreSize bytes.
    content = *readMemoryImage(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    return std::nullopt;
}

std::optional<QString> loadMemoryFile(const QString& path, SlotStore& store)
{
    MemoryFileContent content;
    // content is filled only on success, so on any error the store is never loaded and keeps what
    // it held.
    if (std::optional<QString> error = readMemoryFile(path, content)) {
        return error;
    }
    store.load(content.records, std::move(content.tail));
    return std::nullopt;
}

std::optional<QString> saveMemoryFile(const QString& path, const MemoryFileContent& content)
{
    const std::vector<uint8_t> bytes = memoryImageBytes(content);
    return saveWhole(path, reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()),
                     QStringLiteral("memory file"));
}

std::optional<QString> saveMemoryFile(const QString& path, const SlotStore& store)
{
    // The message lists the absent slot numbers as ranges, worded by slotRanges.
    if (const std::vector<int> missing = store.missing(); !missing.empty()) {
        return QStringLiteral(
                   "Cannot save %1 as a memory file: it would hold empty records for the slots that are not "
                   "here (%2), and a later write would send them. Save the slots as a CSV file (.csv), which "
                   "holds only the slots that are here, or read all slots from KAV72 first.")
            .arg(shown(path), slotRanges(missing));
    }
    MemoryFileContent content;
    // Slots count from 1 and the array from 0: slot 1 goes to records[0], slot 63 to records[62].
    for (int slot = 1; slot <= slot::kCount; ++slot) {
        content.records[static_cast<std::size_t>(slot - 1)] = store.record(slot);
    }
    content.tail = store.tail();
    return saveMemoryFile(path, content);
}

std::optional<QString> saveSlotsCsv(const QString& path, const std::vector<SlotEntry>& entries)
{
    const std::string text = slotsToCsv(entries);
    return saveWhole(path, text.data(), static_cast<qint64>(text.size()), QStringLiteral("table"));
}

std::optional<QString> readSlotTable(const QString& path, SlotTable& table)
{
    QByteArray text;
    if (const std::optional<QString> why = readWhole(path, text)) {
        return notLoaded(path, *why);
    }
    // This calls the string_view overload, the CSV parser; the file's bytes are passed as they
    // are.
    ReadSlotTable read = readSlotTable(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (read.error) {
        return tableRefused(path, *read.error);
    }
    // table is assigned only after the parse succeeded, so a refused file leaves the caller's
    // table unchanged.
    table = std::move(read.table);
    return std::nullopt;
}

QString tableRefused(const QString& path, const CsvError& error)
{
    return QStringLiteral("Cannot use the table %1: %2.\nThe memory slots were left as they were.")
        .arg(shown(path), QString::fromStdString(describe(error)));
}

}  // namespace dz
