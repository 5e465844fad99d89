#include "link/AnsiText.h"

#include <array>

namespace dz {

namespace {

// 0x80 ... 0x9F of Windows-1252; the rest of the code page is Latin-1, byte for code point.
// 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte that stands for `code` in the code page, or -1.
int byteOf(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<int>(code);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        // An undefined byte stands for the C1 control of its value, as on Windows.
        if (kHighControls[i] == code || (kHighControls[i] == 0 && code == 0x80 + i)) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

char32_t codeOf(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0) {
        return kHighControls[byte - 0x80];
    }
    return byte;
}

// How many bytes a character that begins with `s[0]` takes as its lead byte says, cut
// short at the first byte that does not continue it: what a bad sequence costs.
std::size_t sequenceLength(std::string_view s)
{
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    std::size_t i = 1;
    while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
        ++i;
    }
    return i;
}

// The character at the start of `s` if it is well-formed UTF-8 (shortest form, no
// surrogate, at most U+10FFFF), with its length; otherwise nothing.
bool decode(std::string_view s, char32_t* code, std::size_t* length)
{
    const std::size_t n = sequenceLength(s);
    const auto lead = static_cast<unsigned char>(s[0]);
    if (n == 1) {
        *code = lead;
        *length = 1;
        return lead < 0x80;
    }
    const std::size_t expected = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    if (n != expected) {
        return false;
    }
    char32_t c = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kShortest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return false;
    }
    *code = c;
    *length = n;
    return true;
}

void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string toAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        std::size_t length = 0;
        if (decode(utf8.substr(at), &code, &length)) {
            const int byte = byteOf(code);
            // Tag characters (U+E0000 ... U+E007F) only annotate the text around them: dropped,
            // as the C library's conversion has always dropped them.
            if (code >> 7 != 0xE0000 >> 7) {
                out += byte < 0 ? '?' : static_cast<char>(byte);
            }
            at += length;
        } else {
            out += '?';
            at += sequenceLength(utf8.substr(at));
        }
    }
    return out;
}

std::string fromAnsi(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size() * 2);
    for (const char byte : ansi) {
        appendUtf8(codeOf(static_cast<unsigned char>(byte)), out);
    }
    return out;
}

}  // namespace dz
