// The code-page table against the C library's iconv, which it replaced: over every byte,
// every character and a large sample of strings, well-formed and not, the two agree.
// Names are what the user typed; a difference would change what the receiver stores.

#include <gtest/gtest.h>

#include <iconv.h>
#include <cerrno>
#include <random>
#include <string>
#include <string_view>

#include "link/AnsiText.h"

namespace {

// The conversion as it was done before the table: iconv, and where iconv is stuck, a '?'
// for the sequence the lead byte announces, or the C1 control for the five undefined bytes.
class IconvReference {
public:
    IconvReference()
        : m_toAnsi(::iconv_open("WINDOWS-1252", "UTF-8")), m_fromAnsi(::iconv_open("UTF-8", "WINDOWS-1252"))
    {
    }
    ~IconvReference()
    {
        ::iconv_close(m_toAnsi);
        ::iconv_close(m_fromAnsi);
    }
    IconvReference(const IconvReference&) = delete;
    IconvReference& operator=(const IconvReference&) = delete;

    bool ready() const { return m_toAnsi != kFailed && m_fromAnsi != kFailed; }
    std::string toAnsi(std::string_view utf8) { return run(m_toAnsi, utf8, toAnsiStuck); }
    std::string fromAnsi(std::string_view ansi) { return run(m_fromAnsi, ansi, fromAnsiStuck); }

private:
    static inline const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);

    static std::size_t sequenceLength(std::string_view s)
    {
        const auto lead = static_cast<unsigned char>(s[0]);
        std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        std::size_t i = 1;
        while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ++i;
        }
        return i;
    }
    static bool undefined(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }
    static std::size_t toAnsiStuck(std::string_view rest, std::string& out)
    {
        const std::size_t n = sequenceLength(rest);
        const auto next = n == 2 ? static_cast<unsigned char>(rest[1]) : 0;
        out += static_cast<unsigned char>(rest[0]) == 0xC2 && undefined(next) ? static_cast<char>(next) : '?';
        return n;
    }
    static std::size_t fromAnsiStuck(std::string_view rest, std::string& out)
    {
        const auto byte = static_cast<unsigned char>(rest[0]);
        out += undefined(byte) ? std::string{'\xC2', static_cast<char>(byte)} : std::string("\xEF\xBF\xBD");
        return 1;
    }

    static std::string run(iconv_t cd, std::string_view in, std::size_t (*stuck)(std::string_view, std::string&))
    {
        std::string out;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[256];
        std::size_t at = 0;
        while (at < in.size()) {
            char* src = const_cast<char*>(in.data() + at);
            std::size_t srcLeft = in.size() - at;
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            const int error = errno;
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            at = static_cast<std::size_t>(src - in.data());
            if (r != static_cast<std::size_t>(-1)) {
                break;
            }
            if (error == E2BIG) {
                continue;
            }
            at += stuck(in.substr(at), out);
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

    iconv_t m_toAnsi;
    iconv_t m_fromAnsi;
};

std::string utf8Of(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

class AnsiTextAgainstIconv : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(iconv.ready()); }
    IconvReference iconv;
};

TEST_F(AnsiTextAgainstIconv, EveryByteAndEveryCharacter)
{
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        ASSERT_EQ(dz::fromAnsi(byte), iconv.fromAnsi(byte)) << "byte " << b;
    }
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const std::string text = utf8Of(c);
        ASSERT_EQ(dz::toAnsi(text), iconv.toAnsi(text)) << "U+" << std::hex << static_cast<uint32_t>(c);
    }
}

// Every pair of bytes, and byte sequences that are not UTF-8: surrogates, overlong forms,
// beyond U+10FFFF, cut short, continuation bytes alone.
TEST_F(AnsiTextAgainstIconv, EveryPairOfBytesAndMalformedSequences)
{
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(dz::toAnsi(two), iconv.toAnsi(two)) << a << " " << b;
            ASSERT_EQ(dz::fromAnsi(two), iconv.fromAnsi(two)) << a << " " << b;
        }
    }
    for (const char* bad : {"\xED\xA0\x80", "\xED\xBF\xBFx", "\xC0\x80", "\xE0\x80\x80", "\xF0\x80\x80\x80",
                            "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xE2\x82", "a\xE2\x82",
                            "\xE2\x82"
                            "b",
                            "\x80\xBF", "\xFE\xFF", "\xF0\x9F\x98"}) {
        EXPECT_EQ(dz::toAnsi(bad), iconv.toAnsi(bad)) << testing::PrintToString(std::string(bad));
    }
}

// Strings of up to 24 bytes drawn mostly from the pieces names are made of, with bytes at
// random among them; a fixed seed, so that a difference found is found again.
TEST_F(AnsiTextAgainstIconv, ALargeSampleOfStrings)
{
    const std::string pieces[] = {"a", "Z", " ", "7", "ä", "Ö",      "ß",      "é",         "€",      "„",
                                  "“", "…", "™", "Œ", "ž", "Ÿ",      "\u0081", "\u008D",    "\u0080", "\u009F",
                                  "Ω", "Ж", "№", "✓", "😀", "\u00A0", "ÿ",      "\U000E0041"};
    std::mt19937 random(20240613);
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 24);
        while (static_cast<int>(text.size()) < length) {
            if (random() % 5 == 0) {
                text += static_cast<char>(random() % 256);
            } else {
                text += pieces[random() % std::size(pieces)];
            }
        }
        ASSERT_EQ(dz::toAnsi(text), iconv.toAnsi(text)) << testing::PrintToString(text);
        ASSERT_EQ(dz::fromAnsi(text), iconv.fromAnsi(text)) << testing::PrintToString(text);
    }
}

}  // namespace
