// Slots as CSV text: what a line holds, the byte-exact way back, what the
// named columns change, and every kind of text that is refused.

#include <gtest/gtest.h>

#include <random>

#include "link/AnsiText.h"
#include "slots/SlotCsv.h"
#include "slots/SlotTexts.h"

namespace dztest {
namespace {

using Bytes = std::vector<uint8_t>;

// The header slotsToCsv writes, ending in CR LF; germanCsv writes the same columns in the same
// order with semicolons between them.
const std::string kHeader =
    "Slot,Name,Frequency,Mode,UValue,SValue,Flag1kHz,Flag0Ohm,Flag20dB,LowerEdge,UpperEdge,Number,Record\r\n";

// The name is copied without a closing zero, so it ends wherever the record's existing bytes hold
// one. The frequency goes in as four little-endian bytes: 1455000 = 0x00163398 gives 98 33 16 00.
// A negative value passes through uint32_t, so -5 gives FB FF FF FF.
dz::SlotRecord recordWith(std::string_view name, int32_t frequency)
{
    dz::SlotRecord r;
    std::copy(name.begin(), name.end(), r.bytes.begin() + dz::slot::kNameAt);
    for (int i = 0; i < 4; ++i) {
        r.bytes[static_cast<std::size_t>(dz::slot::kFrequencyAt + i)] =
            static_cast<uint8_t>(static_cast<uint32_t>(frequency) >> (8 * i));
    }
    return r;
}

// Two lowercase hex digits per byte, high nibble first (0xA5 gives "a5"). This is the form the
// Record column takes in slotsToCsv's output.
std::string hexOf(const dz::SlotRecord& r)
{
    std::string out;
    for (const uint8_t b : r.bytes) {
        out += "0123456789abcdef"[b >> 4];
        out += "0123456789abcdef"[b & 0x0F];
    }
    return out;
}

// Records as an owner's receiver may hold them: any byte anywhere, names with the
// bytes Windows-1252 leaves undefined, quotes, commas and line breaks.
std::vector<dz::CsvSlot> randomSlots(unsigned seed)
{
    // A fixed seed gives the same slots on every run, so a failing seed can be run again.
    std::mt19937 random(seed);
    std::vector<dz::CsvSlot> entries;
    // All 63 slots are filled with random bytes and then shuffled. Because sameSlots compares in
    // order, the import has to keep the file's line order, not sort by slot.
    for (int slot = 1; slot <= 63; ++slot) {
        dz::CsvSlot s{slot, {}};
        for (uint8_t& b : s.record.bytes) {
            b = static_cast<uint8_t>(random());
        }
        entries.push_back(s);
    }
    std::shuffle(entries.begin(), entries.end(), random);
    // The first five shuffled entries get these names, each followed by a zero at kNameAt plus its
    // length. The longest is 15 bytes, within the 17 that NameTooLong shows is the limit.
    const std::string names[] = {"\x81\x8D\x8F\x90\x9D", "say \"hi\", then", "two\r\nlines", " blank ", "M\xFChle"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        std::copy(names[i].begin(), names[i].end(), entries[i].record.bytes.begin() + dz::slot::kNameAt);
        entries[i].record.bytes[dz::slot::kNameAt + names[i].size()] = 0;
    }
    return entries;
}

// The table as a spreadsheet in a German locale saves it: semicolons between the fields,
// a decimal comma, quotes only where a field holds a semicolon, a quote or a line break.
std::string germanCsv(const std::vector<dz::CsvSlot>& entries)
{
    // A field is quoted when it holds a semicolon, a quote, CR or LF, or when it starts or ends
    // with a space, as " blank " does. Inner quotes are doubled: a;b "c" becomes "a;b ""c""".
    // Commas are left bare, so "1,8M" and decimal commas are written unquoted.
    const auto field = [](const std::string& f) {
        if (f.find_first_of(";\"\r\n") == std::string::npos && (f.empty() || (f.front() != ' ' && f.back() != ' '))) {
            return f;
        }
        std::string out = "\"";
        for (const char c : f) {
            out += c == '"' ? std::string("\"\"") : std::string(1, c);
        }
        return out + '"';
    };
    const auto text = [](const char* t) { return std::string(t ? t : ""); };
    std::string out =
        "Slot;Name;Frequency;Mode;UValue;SValue;Flag1kHz;Flag0Ohm;Flag20dB;LowerEdge;UpperEdge;Number;Record\r\n";
    for (const dz::CsvSlot& s : entries) {
        const dz::SlotRecord& r = s.record;
        const int32_t f = r.frequency();
        // The magnitude is taken in 64 bits because random records can hold INT32_MIN, whose
        // negation overflows int32. That value gives "-214748364,8"; -1455005 gives "-145500,5".
        const int64_t magnitude = f < 0 ? -static_cast<int64_t>(f) : f;
        const std::string frequency =
            (f < 0 ? "-" : "") + std::to_string(magnitude / 10) + "," + std::to_string(magnitude % 10);
        const std::string fields[] = {std::to_string(s.slot),
                                      dz::fromAnsi(r.name()),
                                      frequency,
                                      text(dz::modeText(r.mode())),
                                      std::to_string(r.uValue()),
                                      std::to_string(r.sValue()),
                                      r.flag1kHz() ? "1" : "0",
                                      r.flag0Ohm() ? "1" : "0",
                                      r.flag20dB() ? "1" : "0",
                                      text(dz::lowerEdgeText(r.lowerEdge())),
                                      text(dz::upperEdgeText(r.upperEdge())),
                                      std::to_string(r.number()),
                                      hexOf(r)};
        // A semicolon goes before every field but the first.
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            out += (i ? ";" : "") + field(fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

// Both the length and the order must match, and each record is compared over all its bytes, not
// just the shown columns.
bool sameSlots(const std::vector<dz::CsvSlot>& a, const std::vector<dz::CsvSlot>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const dz::CsvSlot& x, const dz::CsvSlot& y) {
        return x.slot == y.slot && x.record.bytes == y.record.bytes;
    });
}

TEST(SlotCsv, ALineHoldsTheGridsFieldsAndTheWholeRecord)
{
    // The quote and comma force this name to be quoted in the comma dialect. Its high byte comes
    // out as two bytes in the CSV text.
    dz::SlotRecord r = recordWith("say \"hi\", K\xF6ln", 1455000);
    // 0xCC is written as Number 12, just as SlotStoreTest reads it.
    r.bytes[dz::slot::kNumberAt] = 0xCC;
    r.bytes[dz::slot::kModeAt] = 5;
    r.bytes[dz::slot::kLowerEdgeAt] = 1;
    r.bytes[dz::slot::kUpperEdgeAt] = 9;  // outside the table: no text
    // A flag byte of 7 is written as 1.
    r.bytes[dz::slot::kFlag20dBAt] = 7;
    // 0xFCE0 is 64736; minus 65536 gives -800. Likewise 0x0960 is 2400.
    r.bytes[dz::slot::kSValueAt] = 0xE0;  // -800
    r.bytes[dz::slot::kSValueAt + 1] = 0xFC;
    r.bytes[dz::slot::kUValueAt] = 0x60;  // 2400
    r.bytes[dz::slot::kUValueAt + 1] = 0x09;
    // A frequency of -5 tenths is written as "-0.5". The output keeps the given order, so slot 3
    // follows slot 12.
    dz::SlotRecord negative = recordWith("", -5);
    // The export has no spaces after commas and no trailing separator, and it ends every line with
    // CR LF, including the last.
    EXPECT_EQ(dz::slotsToCsv({{12, r}, {3, negative}}),
              kHeader + "12,\"say \"\"hi\"\", K\xC3\xB6ln\",145500.0,CW,2400,-800,0,0,1,\"1,8M\",,12," + hexOf(r) +
                  "\r\n3,,-0.5,Auto,0,0,0,0,0,Auto,Auto,0," + hexOf(negative) + "\r\n");
}

TEST(SlotCsv, ExportAndImportGiveBackEveryRecordByteForByte)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::vector<dz::CsvSlot> entries = randomSlots(seed);
        const std::string csv = dz::slotsToCsv(entries);
        const dz::CsvSlots back = dz::csvToSlots(csv);
        // gtest evaluates the streamed message only when the assertion fails, that is, only when
        // error is set, so the dereference has a value.
        ASSERT_FALSE(back.error) << dz::describe(*back.error);
        EXPECT_TRUE(sameSlots(back.entries, entries)) << "seed " << seed;
        // Exporting the imported slots again must give the same text, byte for byte.
        EXPECT_EQ(dz::slotsToCsv(back.entries), csv);
    }
}

// Every column is read from the text, over the Record: a decimal comma read wrongly, or a
// semicolon taken for part of a field, would change the record's bytes or refuse the line.
TEST(SlotCsv, ATableSavedByAGermanSpreadsheetReadsBackToTheSameRecords)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::vector<dz::CsvSlot> entries = randomSlots(seed);
        const std::string name = "a;b \"c\"";
        // Entry 5's name holds a semicolon and quotes, so the lambda's quoting path is exercised
        // on every seed.
        std::copy(name.begin(), name.end(), entries[5].record.bytes.begin() + dz::slot::kNameAt);
        entries[5].record.bytes[dz::slot::kNameAt + name.size()] = 0;
        const std::string german = germanCsv(entries);
        // Each table is read both as it is and behind a UTF-8 byte-order mark.
        for (const std::string& text : {german, "\xEF\xBB\xBF" + german}) {
            const dz::CsvSlots back = dz::csvToSlots(text);
            ASSERT_FALSE(back.error) << "seed " << seed << ": " << dz::describe(*back.error);
            EXPECT_TRUE(sameSlots(back.entries, entries)) << "seed " << seed;
        }
    }

    // Without Record, over the held record: the columns set the same bytes as in the comma dialect.
    dz::HeldRecords base;
    // HeldRecords is indexed from 0, so index 4 holds slot 5.
    base[4] = recordWith("Alt", 1);
    // In the comma dialect, "1,8M" has to be quoted and the frequency uses a point. The semicolon
    // line gives the same values bare, with a decimal comma.
    const dz::CsvSlots comma =
        dz::csvToSlots("Slot,Name,Frequency,LowerEdge,SValue\n5,K\xC3\xB6ln,-145500.5,\"1,8M\",-800\n", base);
    const dz::CsvSlots semicolon =
        dz::csvToSlots("Slot;Name;Frequency;LowerEdge;SValue\r\n5;K\xC3\xB6ln;-145500,5;1,8M;-800\r\n", base);
    ASSERT_FALSE(comma.error) << dz::describe(*comma.error);
    ASSERT_FALSE(semicolon.error) << dz::describe(*semicolon.error);
    // The frequency is kept in tenths: -145500,5 becomes -1455005.
    EXPECT_EQ(semicolon.entries[0].record.frequency(), -1455005);
    EXPECT_EQ(semicolon.entries[0].record.name(), "K\xF6ln");
    EXPECT_TRUE(sameSlots(semicolon.entries, comma.entries));
}

TEST(SlotCsv, AMemoryFileBecomesCsvAndComesBack)
{
    // 16128 bytes are 63 records of 256, and slot n starts at byte (n-1)*256.
    Bytes file(16128);
    std::mt19937 random(7);
    for (uint8_t& b : file) {
        b = static_cast<uint8_t>(random());
    }
    const dz::CsvSlots back = dz::csvToSlots(dz::slotsToCsv(file));
    ASSERT_FALSE(back.error) << dz::describe(*back.error);
    ASSERT_EQ(back.entries.size(), 63u);
    for (const dz::CsvSlot& s : back.entries) {
        EXPECT_TRUE(std::equal(s.record.bytes.begin(), s.record.bytes.end(), file.begin() + (s.slot - 1) * 256))
            << "slot " << s.slot;
    }

    // A store cut short: the records it holds, the last one filled with zeros.
    const Bytes part(300, 0x11);
    // Slot 1 takes 256 of the 300 bytes and slot 2 takes the other 44, bytes 0 to 43. Bytes 44 on
    // are zero.
    const dz::CsvSlots two = dz::csvToSlots(dz::slotsToCsv(part));
    ASSERT_EQ(two.entries.size(), 2u);
    EXPECT_EQ(two.entries[1].record.bytes[43], 0x11);
    EXPECT_EQ(two.entries[1].record.bytes[44], 0);
}

// A table that leaves columns out changes only what it names, over the record the slot
// holds; where the slot is held nowhere and the line has no Record, nothing is made up.
TEST(SlotCsv, ALineWithoutRecordStartsFromTheHeldRecordOrIsRefused)
{
    dz::SlotRecord held;
    // A byte pattern unlike the name or a zero fill, so any byte the table should not touch shows
    // if it changes.
    for (std::size_t i = 0; i < held.bytes.size(); ++i) {
        held.bytes[i] = static_cast<uint8_t>(0xA0 + i * 3);
    }
    const std::string name = "Tower EDDF";
    std::copy(name.begin(), name.end(), held.bytes.begin() + dz::slot::kNameAt);
    held.bytes[dz::slot::kNameAt + name.size()] = 0;
    dz::HeldRecords base;
    base[4] = held;

    // The text is read into a table and then applied over the held records as a separate step.
    const dz::ReadSlotTable table = dz::readSlotTable("Slot,Name\n5,Hamburg\n");
    ASSERT_FALSE(table.error);
    const dz::CsvSlots applied = dz::applySlotTable(table.table, base);
    ASSERT_FALSE(applied.error) << dz::describe(*applied.error);
    ASSERT_EQ(applied.entries.size(), 1u);
    dz::SlotRecord expected = held;
    // Eight bytes include the literal's closing zero. The name's bytes after that zero keep the
    // held record's values.
    std::copy_n("Hamburg", 8, expected.bytes.begin() + dz::slot::kNameAt);
    EXPECT_EQ(applied.entries[0].record.bytes, expected.bytes);

    // Slot 6 is held nowhere: its line is refused, and so is the whole table.
    const dz::CsvSlots refused = dz::csvToSlots("Slot,Name\n5,Hamburg\n6,Bremen\n", base);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->line, 3);
    EXPECT_NE(refused.error->message.find("slot 6"), std::string::npos) << refused.error->message;
    EXPECT_TRUE(refused.entries.empty());
    // With its Record, the line needs no held slot.
    const dz::CsvSlots whole = dz::csvToSlots("Slot,Name,Record\n6,Bremen," + hexOf(held) + "\n", {});
    ASSERT_FALSE(whole.error) << dz::describe(*whole.error);
    EXPECT_EQ(whole.entries[0].record.name(), "Bremen");
}

TEST(SlotCsv, FilledColumnsSetTheirFieldsOverTheBase)
{
    dz::HeldRecords store;
    dz::SlotRecord old = recordWith("Alt", 100);
    old.bytes[dz::slot::kNumberAt] = 0x05;
    old.bytes[dz::slot::kFlag1kHzAt] = 9;
    old.bytes[200] = 0x77;  // not shown anywhere
    // Slot 1 must be held because the table below has neither a Slot column nor a Record column.
    store[0] = dz::SlotRecord{};
    store[3] = old;

    // Any order, a subset, LF endings, a byte-order mark; empty cells keep the base.
    const dz::CsvSlots read =
        dz::csvToSlots("\xEF\xBB\xBFNumber,Frequency, Name ,Mode,Flag1kHz,UpperEdge\n5,,\xC2\x81x,USB,1,\n\n", store);
    ASSERT_FALSE(read.error) << dz::describe(*read.error);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].slot, 1);  // no Slot column: the lines count from 1
    const dz::SlotRecord& r = read.entries[0].record;
    EXPECT_EQ(r.name(), "\x81x");
    EXPECT_EQ(r.mode(), 3);
    // Number is stored with 0xC0 in the high nibble: 5 becomes 0xC5 and 12 becomes 0xCC.
    EXPECT_EQ(r.bytes[dz::slot::kNumberAt], 0xC5);  // as the grid's editor stores it

    // The same columns over slot 4's record: what equals the base changes no byte.
    const dz::CsvSlots same = dz::csvToSlots("Slot,Name,Frequency,Number,Flag1kHz,Flag0Ohm\n4,Alt,10.0,5,1,0\n", store);
    ASSERT_FALSE(same.error) << dz::describe(*same.error);
    EXPECT_EQ(same.entries[0].record.bytes, old.bytes);

    // Record gives the base; a shorter name ends at a zero and the field's other bytes stay.
    dz::SlotRecord base = recordWith("ABCDEFGHIJKLMNOPQ", 1);
    // The Record cell sets the whole base and the later columns change their fields over it, even
    // though Record comes before them in the header.
    const dz::CsvSlots over = dz::csvToSlots(
        "Slot,Record,Name,Frequency,UValue,SValue,Flag20dB,LowerEdge\n"
        "63," +
            hexOf(base) + ",xy,145500.0,65535,-32768,1,AUS\n",
        store);
    ASSERT_FALSE(over.error) << dz::describe(*over.error);
    dz::SlotRecord expected = base;
    expected.bytes[18] = 'x';
    expected.bytes[19] = 'y';
    expected.bytes[20] = 0;
    // 145500.0 -> 1455000, little-endian; 65535; -32768; the 20 dB flag; "AUS" is 7.
    const std::pair<int, uint8_t> changed[] = {{156, 0x98}, {157, 0x33}, {158, 0x16}, {159, 0x00}, {204, 0xFF},
                                               {205, 0xFF}, {202, 0x00}, {203, 0x80}, {48, 0x01},  {46, 0x07}};
    for (const auto& [at, v] : changed) {
        expected.bytes[static_cast<std::size_t>(at)] = v;
    }
    EXPECT_EQ(over.entries[0].record.bytes, expected.bytes);
    EXPECT_EQ(over.entries[0].record.name(), "xy");
}

TEST(SlotCsv, SlotsFollowTheLineBeforeWhenNotNamed)
{
    dz::HeldRecords zeros;
    zeros.fill(dz::SlotRecord{});
    // An empty Slot cell takes the line before plus one: after 7 comes 8, after 2 comes 3. The
    // quoted CR LF stays inside the name, and the last line is read without a line ending.
    const dz::CsvSlots read = dz::csvToSlots("Slot,Name\r\n7,a\r\n,b\r\n2,\"c\r\nd\"\r\n,e", zeros);
    ASSERT_FALSE(read.error) << dz::describe(*read.error);
    std::vector<std::pair<int, std::string>> got;
    for (const auto& s : read.entries) {
        got.emplace_back(s.slot, s.record.name());
    }
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{7, "a"}, {8, "b"}, {2, "c\r\nd"}, {3, "e"}}));
}

// line is counted in text lines from 1, column is empty when the fault is the line as a whole, and
// says is a piece the message must contain.
struct BadCsv {
    const char* name;
    std::string csv;
    int line;
    const char* column;
    const char* says;
};

// Makes gtest show a failing case by its name rather than the struct's bytes.
void PrintTo(const BadCsv& c, std::ostream* os)
{
    *os << c.name;
}

class SlotCsvRefused : public testing::TestWithParam<BadCsv> {};

TEST_P(SlotCsvRefused, NamesTheLineAndColumnAndGivesNoSlots)
{
    const dz::CsvSlots read = dz::csvToSlots(GetParam().csv);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->line, GetParam().line);
    EXPECT_EQ(read.error->column, GetParam().column);
    EXPECT_NE(read.error->message.find(GetParam().says), std::string::npos) << read.error->message;
    // A refused text gives no entries at all, even where earlier lines were good.
    EXPECT_TRUE(read.entries.empty());
}

// 512 hex digits make one 256-byte record. substr(2) leaves 510 digits; substr(1) plus "g" keeps
// 512 digits but with one that is not hex.
const std::string kZeros(512, '0');

INSTANTIATE_TEST_SUITE_P(
    Texts, SlotCsvRefused,
    testing::Values(BadCsv{"Empty", "", 1, "", "no header"},
                    BadCsv{"UnknownColumn", "Slot,Frequenz\n", 1, "Frequenz", "not a column"},
                    BadCsv{"ColumnTwice", "Name,Slot,Name\n", 1, "Name", "twice"},
                    BadCsv{"FieldsMissing", "Slot,Name\n1,a\n2\n", 3, "", "1 field where the header names 2"},
                    BadCsv{"OpenQuote", "Slot,Name\n1,a\n2,\"b\n\n", 3, "", "never closed"},
                    BadCsv{"TextAfterQuote", "Slot,Name\n1,\"a\"b\n", 2, "", "follows a closing quote"},
                    BadCsv{"StrayQuote", "Slot,Name\n1,a\"b\n", 2, "", "quote inside"},
                    BadCsv{"SlotZero", "Slot\n0\n", 2, "Slot", "1 to 63"},
                    BadCsv{"Slot64", "Slot\n64\n", 2, "Slot", "1 to 63"},
                    BadCsv{"SlotTwice", "Slot,Name\n5,a\n\n5,b\n", 4, "Slot", "already on line 2"},
                    BadCsv{"PastSlot63", "Slot,Name\n63,a\n,b\n", 3, "Slot", "no slot follows"},
                    BadCsv{"LineAfterAQuotedBreak", "Slot,Name\n1,\"a\nb\"\n2,a,b\n", 4, "", "3 fields"},
                    BadCsv{"NameTooLong", "Name\nABCDEFGHIJKLMNOPQR\n", 2, "Name", "17"},
                    BadCsv{"NameOutsideCodePage", "Name\n\xC5\x81\xC3\xB3\x64\xC5\xBA\n", 2, "Name", "Windows-1252"},
                    BadCsv{"NotUtf8", "Name\na\xFF\n", 2, "", "not UTF-8 text (the byte 0xFF)"},
                    BadCsv{"Latin1", "Slot,Name\n1,Eins\n2,M\xFChle\n", 3, "", "not UTF-8 text (the byte 0xFC)"},
                    BadCsv{"Latin1AfterAQuotedBreak", "Slot;Name\r\n1;\"a\r\nb\"\r\n2;K\xF6ln\r\n", 4, "", "not UTF-8"},
                    BadCsv{"Latin1BeforeABadValue", "Slot,Mode\n1,FM\n2,\xE4\n", 3, "", "not UTF-8"},
                    BadCsv{"CutSequence", "Name\nab\xC3", 2, "", "not UTF-8 text (the byte 0xC3)"},
                    BadCsv{"Overlong", "Name\n\xC0\xAF\n", 2, "", "not UTF-8"},
                    BadCsv{"Surrogate", "Name\n\xED\xA0\x80\n", 2, "", "not UTF-8"},
                    BadCsv{"BeyondUnicode", "Name\n\xF4\x90\x80\x80\n", 2, "", "not UTF-8"},
                    BadCsv{"SemicolonWithPoint", "Slot;Frequency\n1;145.500\n", 2, "Frequency", "145500,0"},
                    BadCsv{"SemicolonFieldsMissing", "Slot;Name\n1;a;b\n", 2, "", "3 fields where the header names 2"},
                    BadCsv{"CommaDecimal", "Frequency\n145500,0\n", 2, "", "2 fields where the header names 1"},
                    BadCsv{"TwoDecimals", "Frequency\n145500.05\n", 2, "Frequency", "one decimal"},
                    BadCsv{"Grouped", "Frequency\n\"145,500.0\"\n", 2, "Frequency", "145500.0"},
                    BadCsv{"FrequencyTooLarge", "Frequency\n214748364.8\n", 2, "Frequency", "145500.0"},
                    BadCsv{"NoDigitBeforePoint", "Frequency\n.5\n", 2, "Frequency", "145500.0"},
                    BadCsv{"UValueNegative", "UValue\n-1\n", 2, "UValue", "0 to 65535"},
                    BadCsv{"SValueTooLarge", "SValue\n32768\n", 2, "SValue", "-32768 to 32767"},
                    BadCsv{"SValueSigns", "SValue\n+-5\n", 2, "SValue", "-32768 to 32767"},
                    BadCsv{"ModeUnknown", "Mode\nFM\n", 2, "Mode", "Auto, DSB, LSB, USB, SSB, CW"},
                    BadCsv{"LowerEdgeOfTheUpper", "LowerEdge\n170k\n", 2, "LowerEdge", "not one of"},
                    BadCsv{"FlagTwo", "Flag0Ohm\n2\n", 2, "Flag0Ohm", "0 or 1"},
                    BadCsv{"Number16", "Number\n16\n", 2, "Number", "0 to 15"},
                    BadCsv{"RecordShort", "Record\n" + kZeros.substr(2) + "\n", 2, "Record", "512 hexadecimal"},
                    BadCsv{"RecordNotHex", "Record\n" + kZeros.substr(1) + "g\n", 2, "Record", "512 hexadecimal"},
                    BadCsv{"GoodLinesBeforeABadOne", "Slot,Mode\n1,Auto\n2,CW\n3,cw\n", 4, "Mode", "not one of"}),
    [](const testing::TestParamInfo<BadCsv>& p) { return std::string(p.param.name); });

// When the column is empty, the "column" part is left out of the message.
TEST(SlotCsv, DescribesAnErrorForTheUser)
{
    EXPECT_EQ(dz::describe({4, "Frequency", "not a number"}), "line 4, column Frequency: not a number");
    EXPECT_EQ(dz::describe({2, "", "it has 3 fields"}), "line 2: it has 3 fields");
}

}  // namespace
}  // namespace dztest
