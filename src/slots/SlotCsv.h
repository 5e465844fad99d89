#pragma once
// Slots as CSV text, for a spreadsheet and for a command-line front end: one
// header line, then one line per slot (RFC 4180 quoting, UTF-8):
//
//   Slot,Name,Frequency,Mode,UValue,SValue,Flag1kHz,Flag0Ohm,Flag20dB,LowerEdge,UpperEdge,Number,Record
//   12,2m FM Anruf,145500.0,Auto,12500,1500,0,0,0,Auto,Auto,12,0c00...
//
// Record is the whole record in hex, so that a file made here comes back byte
// for byte. On the way in, a table is read first, then applied to the records it
// changes (applySlotTable): the window's, the receiver's, or a base file's. A table
// is read as a spreadsheet may have saved it: a header line separated by semicolons
// means semicolons between all fields and a decimal comma ("145500,0"); text that
// is not UTF-8 is refused as such.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "slots/SlotRecord.h"

namespace dz {

using CsvSlot = SlotEntry;

// Where a CSV text was refused: its line (the header is line 1), the column's
// header name (empty when the line as a whole is wrong) and why.
struct CsvError {
    int line = 0;
    std::string column;
    std::string message;
};

// The fields a line sets, each only where its column is filled.
struct SlotFields {
    std::optional<std::string> name;  // Windows-1252, at most 17 bytes
    std::optional<int32_t> frequency;
    std::optional<uint8_t> mode;
    std::optional<uint16_t> uValue;
    std::optional<int16_t> sValue;
    std::optional<bool> flag1kHz;
    std::optional<bool> flag0Ohm;
    std::optional<bool> flag20dB;
    std::optional<uint8_t> lowerEdge;
    std::optional<uint8_t> upperEdge;
    std::optional<int> number;
};

// A table as read, before it meets any records.
struct SlotTable {
    struct Row {
        int line = 0;
        int slot = 0;
        std::optional<SlotRecord> record;  // the Record column, when filled
        SlotFields fields;
    };
    std::vector<Row> rows;  // in the order of their lines
};

struct ReadSlotTable {
    SlotTable table;
    std::optional<CsvError> error;
};

struct CsvSlots {
    std::vector<CsvSlot> entries;  // in the order of their lines
    std::optional<CsvError> error;
};

std::string slotsToCsv(const std::vector<CsvSlot>& entries);

// The records the store (or a memory file) holds, at most the 63 slots; a last record
// cut short reads as zero where it ends.
std::string slotsToCsv(const std::vector<uint8_t>& store);

// Reads a CSV text: its syntax and every value. A line without Slot is the slot after
// the line before. On the first bad value (or the first byte that is not UTF-8),
// nothing but the error.
ReadSlotTable readSlotTable(std::string_view csv);

// The one rule for a table meeting records, wherever it is applied: a line with Record
// starts from it; a line without starts from the record `base` holds for its slot; a
// line for a slot held nowhere that gives no Record is refused, naming its line. Then
// each filled column sets its field; one that holds what the record already shows
// changes none of its bytes.
CsvSlots applySlotTable(const SlotTable& table, const HeldRecords& base);

// Both in one.
CsvSlots csvToSlots(std::string_view csv, const HeldRecords& base = {});

// "line 4, column Frequency: ..." for the user.
std::string describe(const CsvError& error);

}  // namespace dz
