#pragma once
// The files the memory slots are kept in. Memory files (".Mem") are the 63 records
// of 256 bytes back to back, no header; a longer one keeps what lies beyond them.
// Tables (".csv", SlotCsv.h) hold any number of slots. Every call returns a message
// for the user when it fails, and then leaves the store, or the file on disk, as it
// was.

#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "slots/MemoryImage.h"
#include "slots/SlotCsv.h"
#include "slots/SlotStore.h"

namespace dz {

using MemoryFileContent = MemoryImage;

// A memory file's records; a file shorter than the 63 records is refused.
std::optional<QString> readMemoryFile(const QString& path, MemoryFileContent& content);
// The file replaces the whole store.
std::optional<QString> loadMemoryFile(const QString& path, SlotStore& store);

// Writes the 63 records (and a tail the store kept) through a temporary file that takes the
// old one's place only once it is complete. A memory file cannot say which slots are
// missing, so a store that does not hold them all is refused.
std::optional<QString> saveMemoryFile(const QString& path, const SlotStore& store);
std::optional<QString> saveMemoryFile(const QString& path, const MemoryFileContent& content);

// The held slots as a CSV file, saved the same way.
std::optional<QString> saveSlotsCsv(const QString& path, const std::vector<SlotEntry>& entries);

// A CSV file as a table, before it meets any records.
std::optional<QString> readSlotTable(const QString& path, SlotTable& table);

// The message for a table that does not apply to the records it meets.
QString tableRefused(const QString& path, const CsvError& error);

}  // namespace dz
