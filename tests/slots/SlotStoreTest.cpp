// The slot store: records by slot number, which slots are held and where they came
// from, edits that need a held slot, undo that gives back bytes and held marks
// together, the mark of what would be lost, and the memory files it takes.

#include <gtest/gtest.h>

#include "slots/MemoryImage.h"
#include "slots/SlotEdit.h"
#include "slots/SlotStore.h"

namespace dztest {
namespace {

std::vector<uint8_t> filled(std::size_t n, uint8_t value)
{
    return std::vector<uint8_t>(n, value);
}

dz::SlotRecord recordOf(uint8_t value)
{
    dz::SlotRecord r;
    r.bytes.fill(value);
    return r;
}

std::array<dz::SlotRecord, 63> fileOf(uint8_t value)
{
    std::array<dz::SlotRecord, 63> records;
    records.fill(recordOf(value));
    return records;
}

TEST(SlotStore, ABlockLandsInItsSlotAndHoldsOnlyIt)
{
    dz::SlotStore s;
    EXPECT_TRUE(s.empty());
    const auto five = filled(256, 0x55);
    s.readSlot(5, five.data(), 256);
    EXPECT_TRUE(s.held(5));
    EXPECT_EQ(s.origin(5), dz::SlotOrigin::Read);
    EXPECT_EQ(s.record(5), recordOf(0x55));
    EXPECT_FALSE(s.held(4));
    EXPECT_FALSE(s.held(6));
    EXPECT_EQ(s.record(4), dz::SlotRecord{});
    EXPECT_EQ(s.missing().size(), 62u);
    EXPECT_EQ(s.heldEntries().size(), 1u);
    EXPECT_FALSE(s.heldRecords()[3].has_value());
    ASSERT_TRUE(s.heldRecords()[4].has_value());

    // A block carrying fewer bytes keeps the rest of the record the slot held.
    const auto part = filled(248, 0x11);
    s.readSlot(5, part.data(), 248);
    EXPECT_EQ(s.record(5).bytes[247], 0x11);
    EXPECT_EQ(s.record(5).bytes[248], 0x55);
    // In a slot not held, the bytes it did not carry are zero.
    s.readSlot(6, part.data(), 248);
    EXPECT_EQ(s.record(6).bytes[248], 0);
}

TEST(SlotStore, EditsNeedAHeldSlotAndTouchOnlyTheirField)
{
    dz::SlotStore s;
    EXPECT_FALSE(s.nameChange(3, dz::nameField("Abc")));
    EXPECT_FALSE(s.numberChange(3, 7));
    const auto ones = filled(256, 1);
    s.readSlot(3, ones.data(), 256);

    s.apply(*s.nameChange(3, dz::nameField(std::string(20, 'n'))));
    const dz::SlotRecord& r = s.record(3);
    EXPECT_EQ(r.bytes[17], 1);
    EXPECT_EQ(r.bytes[18], 'n');
    EXPECT_EQ(r.bytes[34], 'n');
    EXPECT_EQ(r.bytes[35], 1);
    EXPECT_EQ(s.origin(3), dz::SlotOrigin::Edit);

    s.apply(*s.numberChange(3, 12));
    EXPECT_EQ(s.record(3).bytes[1], 0xCC);
    EXPECT_EQ(s.record(3).number(), 12);
    // What the slot holds already is no change at all.
    EXPECT_TRUE(s.numberChange(3, 12)->empty());
    EXPECT_TRUE(s.recordsChange({{3, s.record(3)}}, dz::SlotOrigin::Paste).empty());
}

TEST(SlotStore, UndoGivesBackBytesAndHeldMarksTogether)
{
    dz::SlotStore s;
    const auto ones = filled(256, 1);
    s.readSlot(2, ones.data(), 256);
    int told = 0;
    s.changed = [&told](int, int) { ++told; };

    // A paste over a held slot and into one that was not held.
    const dz::SlotChange undo = s.apply(s.recordsChange({{2, recordOf(7)}, {9, recordOf(8)}}, dz::SlotOrigin::Paste));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(s.held(9));
    EXPECT_EQ(s.origin(2), dz::SlotOrigin::Paste);
    const dz::SlotChange redo = s.apply(undo);
    EXPECT_EQ(s.record(2), recordOf(1));
    EXPECT_EQ(s.origin(2), dz::SlotOrigin::Read);
    EXPECT_FALSE(s.held(9)) << "an undone paste leaves the slot as unheld as it was";
    EXPECT_EQ(s.record(9), dz::SlotRecord{});
    EXPECT_FALSE(s.modified());
    s.apply(redo);
    EXPECT_EQ(s.record(9), recordOf(8));
    EXPECT_TRUE(s.modified());
}

// What would be lost: held slots whose records are neither what the receiver was last
// seen to hold nor what the last memory file holds.
TEST(SlotStore, TheMarkFollowsTheRecordsNotTheSteps)
{
    dz::SlotStore s;
    const auto ones = filled(256, 1);
    EXPECT_FALSE(s.modified());

    s.load(fileOf(4), {});
    EXPECT_FALSE(s.modified()) << "what was opened is in its file";
    const dz::SlotChange undo = s.apply(*s.numberChange(5, 3));
    EXPECT_EQ(s.modifiedSlots(), std::vector<int>{5});
    s.apply(undo);
    EXPECT_FALSE(s.modified()) << "undone back to the file's record";

    s.apply(*s.numberChange(5, 3));
    s.markSaved();
    EXPECT_FALSE(s.modified());

    // A read that brings slot 5 replaces the edit with what the receiver holds.
    s.apply(*s.numberChange(5, 9));
    s.readSlot(5, ones.data(), 256);
    EXPECT_FALSE(s.modified());

    // A read that misses an edited slot leaves the edit to lose; one that misses a
    // slot held from a file does not.
    s.apply(*s.numberChange(6, 9));
    s.endRead({6, 7});
    EXPECT_EQ(s.modifiedSlots(), std::vector<int>{6});
    EXPECT_TRUE(s.missedByLastRead(6));
    EXPECT_TRUE(s.missedByLastRead(7));

    // A write read back the same makes it safe; a clear makes the records the receiver had lost.
    s.markWritten(6, s.record(6));
    EXPECT_FALSE(s.modified());
    s.markWritten(5, dz::SlotRecord{});
    EXPECT_EQ(s.modifiedSlots(), std::vector<int>{5}) << "what the read brought is now nowhere but here";
}

TEST(SlotStore, ACompleteReadLeavesExactlyTheSixtyThreeRecords)
{
    dz::SlotStore s;
    s.load(fileOf(4), filled(300, 0x77));
    EXPECT_EQ(s.tail().size(), 300u);
    s.endRead({12});
    EXPECT_EQ(s.tail().size(), 300u) << "an incomplete read keeps the file's rest";
    const auto ones = filled(256, 1);
    for (int slot = 1; slot <= 63; ++slot) {
        s.readSlot(slot, ones.data(), 256);
    }
    s.endRead({});
    EXPECT_TRUE(s.tail().empty());
    EXPECT_FALSE(s.missedByLastRead(12));
    EXPECT_TRUE(s.complete());
}

struct FileCase {
    std::size_t size;
    bool taken;
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.size;
}

class MemoryImageRead : public testing::TestWithParam<FileCase> {};

TEST_P(MemoryImageRead, ShortFilesAreRefusedLongerOnesComeBackWhole)
{
    std::vector<uint8_t> file(GetParam().size);
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<uint8_t>(i * 7 + i / 256);
    }
    const std::optional<dz::MemoryImage> image = dz::readMemoryImage(file);
    ASSERT_EQ(image.has_value(), GetParam().taken);
    if (image) {
        EXPECT_EQ(image->records[62].bytes[255], file[16127]);
        EXPECT_EQ(image->tail.size(), GetParam().size - 16128);
        EXPECT_EQ(dz::memoryImageBytes(*image), file);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MemoryImageRead,
                         testing::Values(FileCase{0, false}, FileCase{256, false}, FileCase{16127, false},
                                         FileCase{16128, true}, FileCase{16129, true}, FileCase{16128 + 300, true}));

TEST(NameField, IsCutOrFilledToSeventeen)
{
    EXPECT_EQ(dz::nameField("Abc"), "Abc" + std::string(14, ' '));
    EXPECT_EQ(dz::nameField("12345678901234567890"), "12345678901234567");
    EXPECT_EQ(dz::nameField(std::string(17, 'q')), std::string(17, 'q'));
}

struct NumberCase {
    const char* text;
    int number;  // -1: refused
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class NumberCell : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberCell, TakesWholeNumbersZeroToFifteen)
{
    const auto n = dz::slotNumber(GetParam().text);
    EXPECT_EQ(n.value_or(-1), GetParam().number) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, NumberCell,
                         testing::Values(NumberCase{"7", 7}, NumberCase{"12", 12}, NumberCase{"0", 0},
                                         NumberCase{"15", 15}, NumberCase{" 3 ", 3}, NumberCase{"07", 7},
                                         NumberCase{"16", -1}, NumberCase{"A", -1}, NumberCase{"", -1},
                                         NumberCase{"  ", -1}, NumberCase{"1a", -1}, NumberCase{"-1", -1},
                                         NumberCase{"+3", -1}, NumberCase{"1 2", -1}, NumberCase{"007", -1}));

}  // namespace
}  // namespace dztest
