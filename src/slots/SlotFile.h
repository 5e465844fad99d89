#pragma once
// The two kinds of slot file, told apart by their extension in any case: memory
// files (".Mem") and tables (".csv").

#include <QString>

#include <optional>

#include "slots/SlotStore.h"

namespace dz {

enum class SlotFileFormat { Memory, Csv };

std::optional<SlotFileFormat> slotFileFormatOf(const QString& path);

// The store as the file's extension says (a memory file without one): a memory file
// needs every slot, a table holds the slots that are here.
std::optional<QString> saveSlotFile(const QString& path, const SlotStore& store);

}  // namespace dz
