/*
 * Reads and saves slot files, picking the format from the path's extension: ".csv" goes through
 * readSlotTable, and every other path, with ".mem", another extension or none, is treated as a
 * memory file. readSlotFile never throws. It stops at the first failure (a folder, an open error,
 * an oversized file, a read error) and records it in SlotFileContent as a Problem plus its facts.
 * saveSlotFile sends only the held entries to a table but the whole store to a memory file.
 */
#include "slots/SlotFile.h"

#include <QFile>
#include <QFileInfo>

#include "slots/MemoryFile.h"

namespace dz {

namespace {

// Far beyond any slot file; choosing some huge file by mistake must not take all the memory there is.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

}  // namespace

std::optional<SlotFileFormat> slotFileFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    // QFileInfo::suffix is the text after the last dot, so "a.b.MEM" matches here, in any case.
    if (suffix.compare(QLatin1String("mem"), Qt::CaseInsensitive) == 0) {
        return SlotFileFormat::Memory;
    }
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        return SlotFileFormat::Csv;
    }
    return std::nullopt;
}

SlotFileContent readSlotFile(const QString& path)
{
    SlotFileContent c;
    QFile file(path);
    // Checked before opening so that a folder gets its own reason rather than whatever the open
    // reports.
    if (QFileInfo(path).isDir()) {
        c.problem = SlotFileContent::Problem::Unreadable;
        c.why = QStringLiteral("it is a folder");
        return c;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        c.problem = SlotFileContent::Problem::Unreadable;
        c.why = file.errorString();
        return c;
    }
    // The size is checked before readAll, so an oversized file is never loaded. TooLarge leaves
    // `why` empty.
    if (file.size() > kLargestFile) {
        c.problem = SlotFileContent::Problem::TooLarge;
        return c;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        c.problem = SlotFileContent::Problem::Unreadable;
        c.why = file.errorString();
        return c;
    }
    // Kept for the TooShort wording, which states how many bytes the file had.
    c.size = bytes.size();
    if (slotFileFormatOf(path) == SlotFileFormat::Csv) {
        ReadSlotTable read = readSlotTable(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (read.error) {
            c.problem = SlotFileContent::Problem::BadTable;
            c.csv = *read.error;
        } else {
            c.table = std::move(read.table);
        }
        return c;
    }
    // An empty result means the bytes were too few for the records.
    c.memory = readMemoryImage(
        std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    if (!c.memory) {
        c.problem = SlotFileContent::Problem::TooShort;
    }
    return c;
}

std::optional<QString> saveSlotFile(const QString& path, const SlotStore& store)
{
    if (slotFileFormatOf(path) == SlotFileFormat::Csv) {
        return saveSlotsCsv(path, store.heldEntries());
    }
    return saveMemoryFile(path, store);
}

}  // namespace dz
