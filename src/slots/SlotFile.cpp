#include "slots/SlotFile.h"

#include <QFileInfo>

#include "slots/MemoryFile.h"

namespace dz {

std::optional<SlotFileFormat> slotFileFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("mem"), Qt::CaseInsensitive) == 0) {
        return SlotFileFormat::Memory;
    }
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        return SlotFileFormat::Csv;
    }
    return std::nullopt;
}

std::optional<QString> saveSlotFile(const QString& path, const SlotStore& store)
{
    if (slotFileFormatOf(path) == SlotFileFormat::Csv) {
        return saveSlotsCsv(path, store.heldEntries());
    }
    return saveMemoryFile(path, store);
}

}  // namespace dz
