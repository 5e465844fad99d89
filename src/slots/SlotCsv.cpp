/*
 * Writes slot records as a CSV table and reads such tables back. Writing emits a header of all 13
 * column names, then one line per slot with its decoded fields and the whole record in
 * hexadecimal. Reading first rejects text that is not UTF-8, takes the comma or semicolon dialect
 * from the header, splits rows, maps the header's names to columns and parses each row into
 * optional fields. applySlotTable lays those fields over a record taken from the line's Record
 * column or from the held records. Every error carries a line, a column name and a message, which
 * describe words.
 */
#include "slots/SlotCsv.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "link/AnsiText.h"
#include "slots/SlotTexts.h"

namespace dz {

namespace {

// The order matches kColumnNames, so a Column indexes its own name; kRecord is 12, the thirteenth.
enum Column {
    kSlot,
    kName,
    kFrequency,
    kMode,
    kUValue,
    kSValue,
    k1kHz,
    k0Ohm,
    k20dB,
    kLower,
    kUpper,
    kNumber,
    kRecord
};
constexpr std::array<std::string_view, 13> kColumnNames = {
    "Slot",     "Name",     "Frequency", "Mode",      "UValue", "SValue", "Flag1kHz",
    "Flag0Ohm", "Flag20dB", "LowerEdge", "UpperEdge", "Number", "Record"};
constexpr char kHex[] = "0123456789abcdef";

// ---- writing

std::string quoted(std::string_view field)
{
    // A field goes out bare unless it holds a comma, quote or line end, or begins or ends with a
    // blank or tab; quoting keeps those blanks part of the field.
    const bool plain = field.find_first_of(",\"\r\n") == std::string_view::npos &&
                       (field.empty() ||
                        (field.front() != ' ' && field.back() != ' ' && field.front() != '\t' && field.back() != '\t'));
    if (plain) {
        return std::string(field);
    }
    std::string out = "\"";
    // Each quote is doubled inside the quotes: a"b becomes "a""b".
    for (const char c : field) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + '"';
}

std::string frequencyField(int32_t frequency)
{
    // Widening to 64 bits first keeps INT32_MIN from overflowing when negated. Tenths become one
    // decimal: 1455000 gives "145500.0", -5 gives "-0.5".
    const int64_t v = frequency;
    const uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
    return (v < 0 ? "-" : "") + std::to_string(magnitude / 10) + '.' + static_cast<char>('0' + magnitude % 10);
}

std::string line(const CsvSlot& s)
{
    const SlotRecord& r = s.record;
    // A byte value the lookup has no name for gives an empty field.
    const auto text = [](const char* t) { return std::string(t ? t : ""); };
    std::string hex;
    // Two lowercase hex digits per byte, high nibble first: 0xA3 gives "a3".
    for (const uint8_t b : r.bytes) {
        hex += kHex[b >> 4];
        hex += kHex[b & 0x0F];
    }
    const std::array<std::string, 13> fields = {std::to_string(s.slot),
                                                fromAnsi(r.name()),
                                                frequencyField(r.frequency()),
                                                text(modeText(r.mode())),
                                                std::to_string(r.uValue()),
                                                std::to_string(r.sValue()),
                                                r.flag1kHz() ? "1" : "0",
                                                r.flag0Ohm() ? "1" : "0",
                                                r.flag20dB() ? "1" : "0",
                                                text(lowerEdgeText(r.lowerEdge())),
                                                text(upperEdgeText(r.upperEdge())),
                                                std::to_string(r.number()),
                                                hex};
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += (i ? "," : "") + quoted(fields[i]);
    }
    // Lines end in CR LF, as RFC 4180 has them.
    return out + "\r\n";
}

// ---- reading

struct Row {
    // The line the row begins on; a quoted field can run over several lines.
    int line = 0;
    std::vector<std::string> fields;
};

struct Rows {
    std::vector<Row> rows;
    std::optional<CsvError> error;
};

// RFC 4180 with `separator` between fields, and LF or CR alone also ending a line; blank
// lines are passed over.
Rows splitRows(std::string_view text, char separator)
{
    Rows out;
    int lineNo = 1;
    std::size_t i = 0;
    const auto atLineEnd = [&] { return i < text.size() && (text[i] == '\r' || text[i] == '\n'); };
    const auto skipLineEnd = [&] {
        // CR LF counts as one line end; a lone CR or LF is one too.
        i += text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
        ++lineNo;
    };
    while (i < text.size()) {
        Row row{lineNo, {}};
        bool anyQuote = false;
        while (true) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                anyQuote = true;
                // Kept so that an unclosed quote is reported on the line where it opened, not at
                // the end of the text.
                const int opened = lineNo;
                ++i;
                while (true) {
                    if (i >= text.size()) {
                        out.error = CsvError{opened, "", "a quoted field is never closed"};
                        return out;
                    }
                    if (text[i] == '"') {
                        // A doubled quote inside quotes stands for one quote character.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // LF, or a CR not followed by LF, counts one line; CR LF is counted once, at
                    // its LF.
                    if (text[i] == '\n' || (text[i] == '\r' && text.compare(i, 2, "\r\n") != 0)) {
                        ++lineNo;
                    }
                    field += text[i++];
                }
                // After the closing quote only a separator, a line end or the end of the text may
                // come.
                if (i < text.size() && text[i] != separator && !atLineEnd()) {
                    out.error = CsvError{lineNo, "", "text follows a closing quote"};
                    return out;
                }
            } else {
                while (i < text.size() && text[i] != separator && !atLineEnd()) {
                    // A bare field may not hold a quote at all; there is no escape outside quotes.
                    if (text[i] == '"') {
                        out.error = CsvError{lineNo, "", "a quote inside a field that does not begin with one"};
                        return out;
                    }
                    field += text[i++];
                }
            }
            row.fields.push_back(std::move(field));
            // A separator always opens another field, so a trailing separator adds an empty last
            // field.
            if (i < text.size() && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        if (atLineEnd()) {
            skipLineEnd();
        }
        // A line that is a single empty unquoted field is blank and dropped; a line holding only
        // "" is kept as a row.
        if (!(row.fields.size() == 1 && row.fields[0].empty() && !anyQuote)) {
            out.rows.push_back(std::move(row));
        }
    }
    return out;
}

// Where the first byte stands that does not belong to well-formed UTF-8 (no overlong forms,
// no surrogates, nothing beyond U+10FFFF), if any.
std::optional<std::size_t> firstNonUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t more = 0;
        uint32_t code = 0;
        uint32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            more = 1;
            code = lead & 0x1Fu;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2;
            code = lead & 0x0Fu;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3;
            code = lead & 0x07u;
            least = 0x10000;
        } else {
            // A continuation byte or a byte from 0xF8 up cannot begin a sequence.
            return i;
        }
        for (std::size_t k = 1; k <= more; ++k) {
            // Each following byte must exist and have the form 10xxxxxx; a sequence cut off by the
            // end is refused at its lead byte.
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return i;
            }
            code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        }
        // Overlong forms decode below their least value: C0 80 gives 0, under 0x80. Surrogates and
        // anything above U+10FFFF are refused too.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return i;
        }
        i += more + 1;
    }
    return std::nullopt;
}

// The line a byte stands on, counting line ends as splitRows does.
int lineOf(std::string_view text, std::size_t at)
{
    int line = 1;
    for (std::size_t i = 0; i < at; ++i) {
        // LF counts a line, and so does a CR that is not followed by LF, so CR LF counts once, as
        // in splitRows.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

// How the table was written. A spreadsheet in a locale whose decimal sign is the comma
// (German, French, ...) separates fields by semicolons and writes 145500,0.
struct Dialect {
    char separator = ',';
    char decimal = '.';
};

// The header line decides: a semicolon in it, outside quotes, means the semicolon dialect.
Dialect dialectOf(std::string_view text)
{
    // Only the first separator outside quotes decides: "Slot;Name" gives the semicolon and the
    // decimal comma, "Slot,Name" the default. A header with no separator keeps the default.
    bool quoted = false;
    bool any = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            // A line end before any text belongs to a blank line, so the scan goes on to the
            // header.
            if (any) {
                break;  // the end of the header; blank lines before it are passed over
            }
        } else if (!quoted && c == ';') {
            return Dialect{';', ','};
        } else if (!quoted && c == ',') {
            break;
        } else if (c != ' ' && c != '\t') {
            any = true;
        }
    }
    return {};
}

std::string fields(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " field" : " fields");
}

std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // Blanks and tabs only; an all-blank string gives an empty view.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::optional<int64_t> integer(std::string_view s, int64_t low, int64_t high)
{
    // from_chars takes no plus sign, so one is dropped, but only before a digit-like rest: "+-5"
    // keeps it and fails, as does a lone "+".
    if (s.size() > 1 && s[0] == '+' && s[1] != '-') {
        s.remove_prefix(1);
    }
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must parse: "12x" stops early and is refused, like an empty string or a
    // value outside low..high.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < low || v > high) {
        return std::nullopt;
    }
    return v;
}

// "145500.0", "145500", "-0.5" (or "145500,0" where the comma is the decimal sign): tenths.
std::optional<int32_t> frequency(std::string_view s, char decimal)
{
    const auto point = s.find(decimal);
    std::string digits(s.substr(0, point));
    if (point != std::string_view::npos) {
        // Exactly one digit after the decimal sign and a digit just before it: "145500.05" and
        // ".5" are refused.
        if (point + 2 != s.size() || s[point + 1] < '0' || s[point + 1] > '9' || digits.empty() ||
            digits.back() < '0' || digits.back() > '9') {
            return std::nullopt;
        }
        // Dropping the sign leaves tenths as one integer: "145500.0" becomes "1455000" and "-0.5"
        // becomes "-05", which is -5.
        digits += s[point + 1];
    } else {
        // A value without decimals gains a zero tenth: "145500" becomes "1455000".
        digits += '0';
    }
    const std::optional<int64_t> v = integer(digits, INT32_MIN, INT32_MAX);
    if (!v) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*v);
}

template <typename Lookup>
std::optional<uint8_t> selector(std::string_view s, Lookup lookup)
{
    // Byte values are tried from 0 upward and the search ends at the first value the lookup has no
    // name for, so a match must be exact text.
    for (int v = 0; v < 256; ++v) {
        const char* t = lookup(static_cast<uint8_t>(v));
        if (t == nullptr) {
            break;
        }
        if (s == t) {
            return static_cast<uint8_t>(v);
        }
    }
    return std::nullopt;
}

std::optional<SlotRecord> hexRecord(std::string_view s)
{
    // Exactly two digits per byte; from_chars in base 16 takes either case, and the end check
    // makes both digits count.
    if (s.size() != 2 * slot::kRecordSize) {
        return std::nullopt;
    }
    SlotRecord r;
    for (std::size_t i = 0; i < r.bytes.size(); ++i) {
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(s.data() + 2 * i, s.data() + 2 * i + 2, v, 16);
        if (ec != std::errc() || end != s.data() + 2 * i + 2) {
            return std::nullopt;
        }
        r.bytes[i] = static_cast<uint8_t>(v);
    }
    return r;
}

void putLe(SlotRecord& r, int at, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i) {
        // Least significant byte first: 1455000 is 0x00163398 and goes out as 98 33 16 00.
        r.bytes[static_cast<std::size_t>(at + i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// The name as Windows-1252 bytes, if the code page holds every character and it fits the field.
std::optional<std::string> ansiName(std::string_view utf8)
{
    std::string ansi = toAnsi(utf8);
    // The round trip catches a character the code page lacks. A NUL would end the name early, and
    // the byte count must fit the name field.
    if (fromAnsi(ansi) != utf8 || ansi.size() > slot::kNameLength || ansi.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return ansi;
}

class Reader {
public:
    ReadSlotTable read(std::string_view csv)
    {
        // Without this the mark would join the first header name and fail the name match.
        if (csv.substr(0, 3) == "\xEF\xBB\xBF") {
            csv.remove_prefix(3);  // the byte-order mark spreadsheets put in front
        }
        // Checked first: a table saved in a code page would otherwise fail wherever its first
        // accented letter happens to stand, with a message that does not say why.
        if (const std::optional<std::size_t> at = firstNonUtf8(csv)) {
            static constexpr char kHexDigits[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(csv[*at]);
            return fail({lineOf(csv, *at), "",
                         std::string("not UTF-8 text (the byte 0x") + kHexDigits[byte >> 4] + kHexDigits[byte & 0x0F] +
                             "); save the table as CSV in UTF-8"});
        }
        m_dialect = dialectOf(csv);
        Rows split = splitRows(csv, m_dialect.separator);
        if (split.error) {
            return fail(*split.error);
        }
        if (split.rows.empty()) {
            return fail({1, "", "there is no header line"});
        }
        if (const auto e = header(split.rows.front())) {
            return fail(*e);
        }
        // Indexed by slot number 1 to 63, each entry holds the line the slot first appeared on; 0
        // means unseen, since lines count from 1.
        std::array<int, slot::kCount + 1> seenOn{};
        int previous = 0;
        for (std::size_t i = 1; i < split.rows.size(); ++i) {
            const Row& row = split.rows[i];
            // Every row needs exactly as many fields as the header names, empty ones included.
            if (row.fields.size() != m_columns.size()) {
                return fail({row.line, "",
                             "it has " + fields(row.fields.size()) + " where the header names " +
                                 std::to_string(m_columns.size())});
            }
            SlotTable::Row r;
            if (const auto e = readRow(row, previous, r)) {
                return fail(*e);
            }
            if (seenOn[static_cast<std::size_t>(r.slot)] != 0) {
                return fail({row.line, "Slot",
                             "slot " + std::to_string(r.slot) + " is already on line " +
                                 std::to_string(seenOn[static_cast<std::size_t>(r.slot)])});
            }
            seenOn[static_cast<std::size_t>(r.slot)] = row.line;
            // A following row with no Slot value takes the next number after this one.
            previous = r.slot;
            m_result.table.rows.push_back(std::move(r));
        }
        // m_result gains rows and never an error, so a Reader serves one read; readSlotTable makes
        // a new one each call.
        return std::move(m_result);
    }

private:
    ReadSlotTable fail(CsvError e) { return ReadSlotTable{{}, std::move(e)}; }

    std::optional<CsvError> header(const Row& row)
    {
        for (const std::string& f : row.fields) {
            const std::string_view name = trimmed(f);
            // Names are matched after trimming, in any order and any subset, but each at most
            // once; m_columns maps field positions to columns.
            const auto it = std::find(kColumnNames.begin(), kColumnNames.end(), name);
            if (it == kColumnNames.end()) {
                return CsvError{row.line, std::string(name),
                                "not a column of a slot file; the columns are Slot, Name, Frequency, Mode, UValue, "
                                "SValue, Flag1kHz, Flag0Ohm, Flag20dB, LowerEdge, UpperEdge, Number and Record"};
            }
            const auto column = static_cast<Column>(it - kColumnNames.begin());
            if (std::find(m_columns.begin(), m_columns.end(), column) != m_columns.end()) {
                return CsvError{row.line, std::string(name), "the header names it twice"};
            }
            m_columns.push_back(column);
        }
        return std::nullopt;
    }

    const std::string* field(const Row& row, Column c) const
    {
        const auto it = std::find(m_columns.begin(), m_columns.end(), c);
        // A column's field sits where the header named it; a column the header lacks gives null,
        // and value treats that like an empty field.
        return it == m_columns.end() ? nullptr : &row.fields[static_cast<std::size_t>(it - m_columns.begin())];
    }

    std::optional<CsvError> readRow(const Row& row, int previous, SlotTable::Row& r) const
    {
        const auto bad = [&](Column c, std::string why) {
            return CsvError{row.line, std::string(kColumnNames[c]), std::move(why)};
        };
        // Filled columns only, trimmed; the name keeps its blanks.
        const auto value = [&](Column c) -> std::optional<std::string_view> {
            const std::string* f = field(row, c);
            if (f == nullptr || trimmed(*f).empty()) {
                return std::nullopt;
            }
            // The name is returned untrimmed so leading and trailing blanks stay part of it.
            return c == kName ? std::string_view(*f) : trimmed(*f);
        };

        r.line = row.line;
        // An empty Slot takes the previous slot plus one: the first row gives 1, a row after slot
        // 5 gives 6.
        if (const auto v = value(kSlot)) {
            const auto n = integer(*v, 1, slot::kCount);
            if (!n) {
                return bad(kSlot, "not a slot number from 1 to 63");
            }
            r.slot = static_cast<int>(*n);
        } else if (previous == slot::kCount) {
            return bad(kSlot, "no slot follows slot 63");
        } else {
            r.slot = previous + 1;
        }

        if (const auto v = value(kRecord)) {
            // The Record is optional; with it, applySlotTable lays the fields over these bytes
            // instead of over the held record.
            r.record = hexRecord(*v);
            if (!r.record) {
                return bad(kRecord, "a record is 512 hexadecimal digits");
            }
        }
        SlotFields& f = r.fields;
        if (const auto v = value(kName)) {
            f.name = ansiName(*v);
            if (!f.name) {
                return bad(kName, "a name is at most 17 characters of Windows-1252 (Western European)");
            }
        }
        if (const auto v = value(kFrequency)) {
            f.frequency = frequency(*v, m_dialect.decimal);
            if (!f.frequency) {
                return bad(kFrequency, m_dialect.decimal == ','
                                           ? "not a frequency like 145500,0 (one decimal, a comma before it)"
                                           : "not a frequency like 145500.0 (one decimal, a point before it)");
            }
        }
        if (const auto v = value(kUValue)) {
            const auto n = integer(*v, 0, 65535);
            if (!n) {
                return bad(kUValue, "not a whole number from 0 to 65535");
            }
            f.uValue = static_cast<uint16_t>(*n);
        }
        if (const auto v = value(kSValue)) {
            const auto n = integer(*v, -32768, 32767);
            if (!n) {
                return bad(kSValue, "not a whole number from -32768 to 32767");
            }
            f.sValue = static_cast<int16_t>(*n);
        }
        struct Pick {
            Column column;
            std::optional<uint8_t>& into;
            const char* (*lookup)(uint8_t);
        };
        // Mode and both edges are given by name and turned back into the byte whose name matches.
        for (const Pick& p : {Pick{kMode, f.mode, modeText}, Pick{kLower, f.lowerEdge, lowerEdgeText},
                              Pick{kUpper, f.upperEdge, upperEdgeText}}) {
            if (const auto v = value(p.column)) {
                p.into = selector(*v, p.lookup);
                if (!p.into) {
                    std::string names;
                    // The message lists every accepted name, from byte 0 up to the first value
                    // without one.
                    for (uint8_t i = 0; p.lookup(i) != nullptr; ++i) {
                        names += (i ? ", " : "") + std::string(p.lookup(i));
                    }
                    return bad(p.column, "not one of " + names);
                }
            }
        }
        struct Flag {
            Column column;
            std::optional<bool>& into;
        };
        for (const Flag& flag : {Flag{k1kHz, f.flag1kHz}, Flag{k0Ohm, f.flag0Ohm}, Flag{k20dB, f.flag20dB}}) {
            if (const auto v = value(flag.column)) {
                // After trimming a flag must be exactly "0" or "1"; words like "yes" are refused.
                if (*v != "0" && *v != "1") {
                    return bad(flag.column, "a flag is 0 or 1");
                }
                flag.into = *v == "1";
            }
        }
        if (const auto v = value(kNumber)) {
            const auto n = integer(*v, 0, 15);
            if (!n) {
                return bad(kNumber, "not a number from 0 to 15");
            }
            f.number = static_cast<int>(*n);
        }
        return std::nullopt;
    }

    // Set by read before any row is parsed; readRow reads its decimal sign for the frequency.
    Dialect m_dialect;
    std::vector<Column> m_columns;
    ReadSlotTable m_result;
};

// The fields a line sets, over `r`; a field that already shows the value keeps its bytes.
void setFields(const SlotFields& f, SlotRecord& r)
{
    // The name is written only if it differs from what the record shows, so the bytes after its
    // terminator stay as they were.
    if (f.name && *f.name != r.name()) {
        std::copy(f.name->begin(), f.name->end(), r.bytes.begin() + slot::kNameAt);
        // A shorter name gets a NUL after it; a name of full field length has none.
        if (f.name->size() < slot::kNameLength) {
            r.bytes[slot::kNameAt + f.name->size()] = 0;
        }
    }
    if (f.frequency) {
        putLe(r, slot::kFrequencyAt, static_cast<uint32_t>(*f.frequency), 4);
    }
    if (f.uValue) {
        putLe(r, slot::kUValueAt, *f.uValue, 2);
    }
    if (f.sValue) {
        // The cast keeps the two's-complement bits: -1 is stored as FF FF.
        putLe(r, slot::kSValueAt, static_cast<uint16_t>(*f.sValue), 2);
    }
    for (const auto& [value, at] : {std::pair{f.mode, slot::kModeAt}, std::pair{f.lowerEdge, slot::kLowerEdgeAt},
                                    std::pair{f.upperEdge, slot::kUpperEdgeAt}}) {
        if (value) {
            r.bytes[static_cast<std::size_t>(at)] = *value;
        }
    }
    for (const auto& [flag, at] : {std::pair{f.flag1kHz, slot::kFlag1kHzAt}, std::pair{f.flag0Ohm, slot::kFlag0OhmAt},
                                   std::pair{f.flag20dB, slot::kFlag20dBAt}}) {
        uint8_t& byte = r.bytes[static_cast<std::size_t>(at)];
        // Only a flag whose truth changes is rewritten, so a nonzero byte other than 1 that
        // already reads as set keeps its value.
        if (flag && (byte != 0) != *flag) {
            byte = *flag ? 1 : 0;
        }
    }
    if (f.number && r.number() != *f.number) {
        // As the grid's editor stores it.
        r.bytes[slot::kNumberAt] = static_cast<uint8_t>(0xC0 | *f.number);
    }
}

}  // namespace

std::string slotsToCsv(const std::vector<CsvSlot>& entries)
{
    // The header always names all 13 columns in kColumnNames order.
    std::string out;
    for (std::size_t i = 0; i < kColumnNames.size(); ++i) {
        out += (i ? "," : "") + std::string(kColumnNames[i]);
    }
    out += "\r\n";
    for (const CsvSlot& s : entries) {
        out += line(s);
    }
    return out;
}

std::string slotsToCsv(const std::vector<uint8_t>& store)
{
    std::vector<CsvSlot> entries;
    // A flat store is cut into at most 63 records; a short last piece fills only the front of its
    // record.
    for (std::size_t at = 0; at < store.size() && entries.size() < slot::kCount; at += slot::kRecordSize) {
        CsvSlot s{static_cast<int>(entries.size()) + 1, {}};
        std::copy_n(store.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min<std::size_t>(slot::kRecordSize, store.size() - at), s.record.bytes.begin());
        entries.push_back(s);
    }
    return slotsToCsv(entries);
}

ReadSlotTable readSlotTable(std::string_view csv)
{
    return Reader().read(csv);
}

CsvSlots applySlotTable(const SlotTable& table, const HeldRecords& base)
{
    CsvSlots out;
    for (const SlotTable::Row& row : table.rows) {
        // The held records are indexed by slot - 1; an absent entry means that slot is not held.
        const std::optional<SlotRecord>& held = base[static_cast<std::size_t>(row.slot - 1)];
        // Without a Record or a held record, the bytes the columns do not show are unknown, so the
        // whole table is refused with empty entries.
        if (!row.record && !held) {
            return CsvSlots{{},
                            CsvError{row.line, "Record",
                                     "slot " + std::to_string(row.slot) +
                                         " is held nowhere and the line gives no Record, so the bytes its "
                                         "columns do not show are unknown"}};
        }
        // The line's Record wins over the held record; the line's fields are then written over it.
        CsvSlot s{row.slot, row.record ? *row.record : *held};
        setFields(row.fields, s.record);
        out.entries.push_back(s);
    }
    return out;
}

CsvSlots csvToSlots(std::string_view csv, const HeldRecords& base)
{
    ReadSlotTable read = readSlotTable(csv);
    if (read.error) {
        return CsvSlots{{}, read.error};
    }
    return applySlotTable(read.table, base);
}

std::string describe(const CsvError& error)
{
    std::string out = "line " + std::to_string(error.line);
    if (!error.column.empty()) {
        out += ", column " + error.column;
    }
    return out + ": " + error.message;
}

}  // namespace dz
