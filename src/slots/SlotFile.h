#pragma once
// The two kinds of slot file, told apart by their extension in any case: memory
// files (".Mem") and tables (".csv").

#include <QString>

#include <optional>

#include "slots/MemoryImage.h"
#include "slots/SlotCsv.h"
#include "slots/SlotStore.h"

namespace dz {

enum class SlotFileFormat { Memory, Csv };

std::optional<SlotFileFormat> slotFileFormatOf(const QString& path);

// A slot file as read, before it meets any slots: its records (a memory file) or its
// table, or what is wrong with it, as facts for the wording.
struct SlotFileContent {
    enum class Problem {
        None,
        Unreadable,  // `why`: the system's reason
        TooLarge,    // far beyond any slot file
        TooShort,    // a memory file of `size` bytes, fewer than the 63 records need
        BadTable,    // `csv` says where and why
    };
    Problem problem = Problem::None;
    QString why;
    qint64 size = 0;
    CsvError csv;
    std::optional<MemoryImage> memory;
    std::optional<SlotTable> table;

    bool ok() const { return problem == Problem::None; }
};

// Reads a memory file or a table, as the extension says (a memory file without one).
SlotFileContent readSlotFile(const QString& path);

// The store as the file's extension says (a memory file without one): a memory file
// needs every slot, a table holds the slots that are here.
std::optional<QString> saveSlotFile(const QString& path, const SlotStore& store);

}  // namespace dz
