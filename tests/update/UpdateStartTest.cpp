// The checks before a transfer: every refusal says why and names the file, and a file is
// only taken when link, file, target and extension all fit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UpdateStartFixture.h"

namespace {

namespace fs = std::filesystem;
using dztest::UpdateStart;

// Builds one 10-byte file and refuses it three ways, each with the same message and the file's
// name: the choice says no file was chosen, the link is down, or the file was removed after it was
// chosen (the last choice is built after fs::remove).
TEST_F(UpdateStart, NoFileNoLinkOrAFileGoneSinceItWasChosen)
{
    const fs::path path = file("A.KPF", 10);
    auto c = choice(path, true, false);
    c.fileChosen = false;
    EXPECT_EQ(message(dz::prepareUpdate(c)), "no file or link: A.KPF");
    c = choice(path, true, false);
    c.linkUp = false;
    EXPECT_EQ(message(dz::prepareUpdate(c)), "no file or link: A.KPF");
    fs::remove(path);
    EXPECT_EQ(message(dz::prepareUpdate(choice(path, true, false))), "no file or link: A.KPF");
}

struct ExtensionCase {
    const char* name;
    // pocket and lan pick the target; with both false the name is refused as "no target" even when
    // its extension fits.
    bool pocket;
    bool lan;
    const char* message;  // nullptr: accepted
};

class UpdateExtension : public UpdateStart, public testing::WithParamInterface<ExtensionCase> {};

TEST_P(UpdateExtension, MustBeTheTargetsInUpperOrLowerCase)
{
    const ExtensionCase c = GetParam();
    const auto r = dz::prepareUpdate(choice(file(c.name, 10), c.pocket, c.lan));
    // A refusal's message is its text, ": " and the file name as chosen, so "not .KPF" for "a.Kpf"
    // reads "not .KPF: a.Kpf"; an accepted file reads "<accepted>".
    EXPECT_EQ(message(r), c.message ? c.message + std::string(": ") + c.name : "<accepted>");
}

// .KPF goes only with the pocket target and .BIN only with the lan target. Only all-upper or
// all-lower case passes, so "a.Kpf" and "a.Bin" are refused, as are a .BIN for the pocket target
// and a bare "KPF" with no dot.
INSTANTIATE_TEST_SUITE_P(
    Names, UpdateExtension,
    testing::Values(ExtensionCase{"a.KPF", true, false, nullptr}, ExtensionCase{"a.kpf", true, false, nullptr},
                    ExtensionCase{"a.Kpf", true, false, "not .KPF"}, ExtensionCase{"a.BIN", true, false, "not .KPF"},
                    ExtensionCase{"a.BIN", false, true, nullptr}, ExtensionCase{"a.bin", false, true, nullptr},
                    ExtensionCase{"a.Bin", false, true, "not .BIN"}, ExtensionCase{"KPF", true, false, "not .KPF"},
                    ExtensionCase{"a.KPF", false, false, "no target"}));

TEST_F(UpdateStart, AcceptedFileComesWithItsTargetBytesAndName)
{
    const auto r = dz::prepareUpdate(choice(file("RADIO.KPF", 1000), true, false));
    ASSERT_TRUE(std::holds_alternative<dz::PreparedUpdate>(r));
    const auto& u = std::get<dz::PreparedUpdate>(r);
    EXPECT_EQ(u.target, dz::UpdateTarget::Pocket);
    // The fixture's file() fills the file with 'x', so the whole 1000-byte content must come back
    // unchanged.
    EXPECT_EQ(u.file, std::vector<uint8_t>(1000, 'x'));
    EXPECT_EQ(u.name, dz::makeNameField("RADIO.KPF"));
}

struct NameCase {
    const char8_t* name;
    const char* field;  // in the receiver's code page
};

class UpdateFileName : public UpdateStart, public testing::WithParamInterface<NameCase> {};

// Names beyond ASCII open too, whatever the system's narrow code page is; a character the
// receiver's code page cannot hold goes into the name field as '?'.
TEST_P(UpdateFileName, OpensAndGoesIntoTheNameFieldInTheReceiversCodePage)
{
    const NameCase c = GetParam();
    const auto r = dz::prepareUpdate(choice(file(fs::path(c.name), 4), true, false));
    ASSERT_TRUE(std::holds_alternative<dz::PreparedUpdate>(r)) << message(r);
    const auto& u = std::get<dz::PreparedUpdate>(r);
    EXPECT_EQ(u.file, std::vector<uint8_t>(4, 'x'));
    EXPECT_EQ(u.name, dz::makeNameField(c.field));
}

INSTANTIATE_TEST_SUITE_P(Names, UpdateFileName,
                         testing::Values(NameCase{u8"Würfel.KPF", "W\xFCrfel.KPF"},
                                         NameCase{u8"Прошивка.KPF", "????????.KPF"},
                                         NameCase{u8"Œuvre №2.kpf", "\x8Cuvre ?2.kpf"}));

TEST_F(UpdateStart, ARefusalNamesTheFileAsTheUserChoseIt)
{
    // A folder with a name beyond ASCII: the refusal must repeat that name as given, not the '?'
    // form the receiver's name field would hold.
    fs::create_directories(m_dir / fs::path(u8"Прошивка.KPF"));
    EXPECT_EQ(message(dz::prepareUpdate(choice(m_dir / fs::path(u8"Прошивка.KPF"), true, false))),
              "folder: Прошивка.KPF");
}

TEST_F(UpdateStart, FilesThatCannotBeSentAreRefusedWithAMessageOfTheirOwn)
{
    fs::create_directories(m_dir / "folder.KPF");
    EXPECT_EQ(message(dz::prepareUpdate(choice(m_dir / "folder.KPF", true, false))), "folder: folder.KPF");
    // A zero-byte file is refused before any other size check.
    EXPECT_EQ(message(dz::prepareUpdate(choice(file("empty.KPF", 0), true, false))), "empty: empty.KPF");

    // A sparse file one byte over what the 32-bit size field can say.
    const fs::path huge = m_dir / "huge.BIN";
    // resize_file needs an existing file, so an empty one is made first.
    std::ofstream(huge).close();
    // 0x100000000 is 4294967296 bytes; the largest 32-bit value is 4294967295.
    fs::resize_file(huge, 0x100000000ull);
    // The lan target is used so that ".BIN" fits and the size is the only reason left to refuse.
    EXPECT_EQ(message(dz::prepareUpdate(choice(huge, false, true))), "too large: huge.BIN");
}

}  // namespace
