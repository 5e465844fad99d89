// Random sequences of what a user does with the memory-slot page, against the
// simulated receiver: reads (complete and with a slot missing), edits, pastes,
// imports, undo, redo, saves, opens, writes and clears, with keep-alives whose
// answers come late in between. After every step:
//   - each slot in the receiver is what it was, or what the user made it;
//   - the page holds what the user made it hold, held and not held alike;
//   - the unsaved mark is set exactly when a held slot is neither on the receiver
//     nor in the memory file opened or saved last;
//   - nothing the user made was discarded without a question.
// The model below is kept apart from the program's own: it knows only what each step
// means to a user.
//
// The suite runs a short form; DIZURO_SOAK=full runs many more steps. A failure names
// its seed and step, so that it can be run again.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>

#include "link/AnsiText.h"
#include "slots/SlotEdit.h"
#include "slots/SlotsPageFixture.h"

namespace dztest {
namespace {

using Record = std::array<uint8_t, 256>;
using Slots = std::array<std::optional<Record>, 63>;

struct Plan {
    std::vector<unsigned> seeds;
    int steps;
};

Plan plan()
{
    const char* soak = std::getenv("DIZURO_SOAK");
    if (soak != nullptr && std::string(soak) == "full") {
        return {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 400};
    }
    return {{1, 2}, 40};
}

std::string describe(const std::optional<Record>& r)
{
    if (!r) {
        return "not held";
    }
    std::ostringstream out;
    out << "name '" << std::string(reinterpret_cast<const char*>(r->data()) + 18, 17) << "' byte1 "
        << static_cast<int>((*r)[1]);
    return out.str();
}

class SlotsProperty : public SlotsPageTest, public testing::WithParamInterface<unsigned> {
protected:
    // The page as the user made it, and what keeps each slot safe.
    Slots made{};
    Slots onReceiver{};
    Slots inFile{};
    std::vector<Slots> history{Slots{}};  // the undo stack's states
    std::size_t at = 0;
    std::map<QString, Slots> files;  // memory files saved so far
    std::mt19937 random;
    std::vector<std::string> done;  // the steps so far, for a failure's message

    int anySlot() { return static_cast<int>(random() % 63) + 1; }
    Slots receiver()
    {
        Slots out;
        const auto records = simRecords();
        for (std::size_t i = 0; i < 63; ++i) {
            Record r{};
            std::copy(records[i].begin(), records[i].end(), r.begin());
            out[i] = r;
        }
        return out;
    }
    std::optional<int> heldSlot()
    {
        std::vector<int> held;
        for (int slot = 1; slot <= 63; ++slot) {
            if (made[static_cast<std::size_t>(slot - 1)]) {
                held.push_back(slot);
            }
        }
        if (held.empty()) {
            return std::nullopt;
        }
        return held[random() % held.size()];
    }
    bool modified() const
    {
        for (std::size_t i = 0; i < 63; ++i) {
            if (made[i] && made[i] != onReceiver[i] && made[i] != inFile[i]) {
                return true;
            }
        }
        return false;
    }
    // A change the user made: a new state on the undo stack, if anything changed.
    void changed(const Slots& now)
    {
        if (now == made) {
            return;
        }
        history.resize(at + 1);
        history.push_back(now);
        at = history.size() - 1;
        made = now;
    }
    void replaced(const Slots& now)
    {
        made = now;
        history = {now};
        at = 0;
    }
    // Before a read or an open: the page asks when something would be lost, and the user lets it go.
    void expectQuestionIfLost(bool wouldLose)
    {
        EXPECT_EQ(h.dialogs.asked.size(), wouldLose ? 1 : 0) << trail();
        h.dialogs.asked.clear();
    }
    std::string trail() const
    {
        std::string out = "seed " + std::to_string(m_seed) + ", steps:";
        for (const auto& s : done) {
            out += " " + s;
        }
        return out;
    }

    void read(std::optional<int> missing)
    {
        h.sim.with([&](dzsim::SimState& s) {
            s.memory.missingSlot = missing.value_or(-1);
            s.memory.nextRead = 1;
        });
        const bool wouldLose = modified();
        h.dialogs.asked.clear();
        page()->B_LadenClick();
        h.sim.with([](dzsim::SimState& s) { s.memory.missingSlot = -1; });
        expectQuestionIfLost(wouldLose);
        Slots now = made;
        const Slots r = receiver();
        for (std::size_t i = 0; i < 63; ++i) {
            if (!missing || static_cast<int>(i) + 1 != *missing) {
                now[i] = r[i];
                onReceiver[i] = r[i];
            }
        }
        replaced(now);
    }
    void editName()
    {
        const std::optional<int> slot = heldSlot();
        if (!slot) {
            return;
        }
        static const char* const kNames[] = {"Neu", "Köln Süd", "A", "Zwölf Zeichen lang!", "  "};
        const QString text = QString::fromUtf8(kNames[random() % std::size(kNames)]);
        edit(1, *slot, text);
        Slots now = made;
        Record& r = *now[static_cast<std::size_t>(*slot - 1)];
        const std::string shown = dz::fromAnsi(std::string(reinterpret_cast<const char*>(r.data()) + 18,
                                                           strnlen(reinterpret_cast<const char*>(r.data()) + 18, 17)));
        if (text.toStdString() != shown) {
            const std::string field = dz::nameField(dz::toAnsi(text.toStdString()));
            std::copy(field.begin(), field.end(), r.begin() + 18);
        }
        changed(now);
    }
    void editNumber()
    {
        const std::optional<int> slot = heldSlot();
        if (!slot) {
            return;
        }
        const int n = static_cast<int>(random() % 16);
        edit(11, *slot, QString::number(n));
        Slots now = made;
        (*now[static_cast<std::size_t>(*slot - 1)])[1] = static_cast<uint8_t>(0xC0 | n);
        changed(now);
    }
    void copyAndPaste()
    {
        QTableView* g = page()->SG_Speicher;
        const int from = anySlot();
        const int count = static_cast<int>(random() % 3) + 1;
        const int last = std::min(63, from + count - 1);
        QGuiApplication::clipboard()->clear();
        g->selectionModel()->select(QItemSelection(g->model()->index(from - 1, 0), g->model()->index(last - 1, 10)),
                                    QItemSelectionModel::ClearAndSelect);
        page()->copySlots();
        std::vector<Record> copied;
        for (int s = from; s <= last; ++s) {
            if (made[static_cast<std::size_t>(s - 1)]) {
                copied.push_back(*made[static_cast<std::size_t>(s - 1)]);
            }
        }
        const int target = anySlot();
        setCurrentCell(g, target - 1, 2);
        page()->pasteSlots();
        Slots now = made;
        for (std::size_t i = 0; i < copied.size() && target - 1 + static_cast<int>(i) < 63; ++i) {
            now[static_cast<std::size_t>(target - 1) + i] = copied[i];
        }
        changed(now);
    }
    void importTable()
    {
        // Lines with a Record make a slot; lines without one change a held slot, and are refused
        // for a slot held nowhere.
        std::string csv = "Slot,Name,Frequency,Record\n";
        Slots now = made;
        bool refused = false;
        const int lines = static_cast<int>(random() % 3) + 1;
        std::set<int> used;
        for (int i = 0; i < lines; ++i) {
            int slot = anySlot();
            if (!used.insert(slot).second) {
                continue;
            }
            const bool whole = random() % 2 == 0;
            Record r{};
            std::string record;
            if (whole) {
                for (uint8_t& b : r) {
                    b = static_cast<uint8_t>(random());
                    record += "0123456789abcdef"[b >> 4];
                    record += "0123456789abcdef"[b & 15];
                }
            } else if (!now[static_cast<std::size_t>(slot - 1)]) {
                refused = true;
            } else {
                r = *now[static_cast<std::size_t>(slot - 1)];
            }
            const int32_t tenths = static_cast<int32_t>(random() % 100000);
            for (int b = 0; b < 4; ++b) {
                r[static_cast<std::size_t>(156 + b)] = static_cast<uint8_t>(static_cast<uint32_t>(tenths) >> (8 * b));
            }
            csv += std::to_string(slot) + ",," + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "," +
                   record + "\n";
            now[static_cast<std::size_t>(slot - 1)] = r;
        }
        QFile f(path("import.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv.data(), static_cast<qint64>(csv.size()));
        f.close();
        const qsizetype boxes = h.dialogs.shown.size();
        open(path("import.csv"));
        EXPECT_EQ(h.dialogs.shown.size() - boxes, refused ? 1 : 0) << trail();
        if (!refused) {
            changed(now);
        }
    }
    void undo(bool back)
    {
        back ? page()->undoStack()->undo() : page()->undoStack()->redo();
        if (back && at > 0) {
            --at;
        } else if (!back && at + 1 < history.size()) {
            ++at;
        }
        made = history[at];
    }
    void saveFile()
    {
        const bool csv = random() % 2 == 0;
        const QString name = path(csv ? "saved.csv" : "saved.Mem");
        const bool complete = std::all_of(made.begin(), made.end(), [](const auto& r) { return r.has_value(); });
        const qsizetype boxes = h.dialogs.shown.size();
        save(name);
        if (!csv && !complete) {
            EXPECT_EQ(h.dialogs.shown.size() - boxes, 1) << "a memory file needs every slot; " << trail();
            return;
        }
        EXPECT_EQ(h.dialogs.shown.size(), boxes) << trail();
        inFile = made;
        if (!csv) {
            files[name] = made;
        }
    }
    void openFile()
    {
        if (files.empty()) {
            return;
        }
        auto it = files.begin();
        std::advance(it, static_cast<long>(random() % files.size()));
        const bool wouldLose = modified();
        h.dialogs.asked.clear();
        open(it->first);
        expectQuestionIfLost(wouldLose);
        replaced(it->second);
        inFile = it->second;
    }
    void write(bool clear)
    {
        if (clear) {
            h.dialogs.answers = {true};
            page()->B_LoeschenClick();
            const Slots zeros = [] {
                Slots z;
                z.fill(Record{});
                return z;
            }();
            expected = zeros;
            onReceiver = zeros;
        } else {
            page()->B_SpeichernClick();
            for (std::size_t i = 0; i < 63; ++i) {
                if (made[i]) {
                    expected[i] = made[i];
                    onReceiver[i] = made[i];
                }
            }
        }
    }
    // A keep-alive whose answer comes 250 ms late, when an operation may already want the link.
    void lateKeepAlive()
    {
        const uint64_t before = requests(0x55);
        h.sim.with([](dzsim::SimState& s) { s.faults.answerDelayMs = 250; });
        w().link().Timer1Timer();
        // None goes out while the last one's answer is still due.
        waitFor([&] { return requests(0x55) > before; }, 100);
        h.sim.with([](dzsim::SimState& s) { s.faults.answerDelayMs = 0; });
    }

    void check()
    {
        // The receiver: what it was or what the user made it, never a zero the user did not make.
        const Slots r = receiver();
        for (std::size_t i = 0; i < 63; ++i) {
            ASSERT_TRUE(r[i] == expected[i]) << "receiver slot " << i + 1 << ": " << describe(r[i]) << ", expected "
                                             << describe(expected[i]) << "; " << trail();
        }
        for (int slot = 1; slot <= 63; ++slot) {
            const auto i = static_cast<std::size_t>(slot - 1);
            const dz::SlotStore& store = page()->store();
            ASSERT_EQ(store.held(slot), made[i].has_value()) << "page slot " << slot << "; " << trail();
            if (made[i]) {
                ASSERT_TRUE(std::equal(made[i]->begin(), made[i]->end(), store.record(slot).bytes.begin()))
                    << "page slot " << slot << ": " << describe(made[i]) << "; " << trail();
            }
        }
        ASSERT_EQ(page()->isModified(), modified()) << trail();
        ASSERT_EQ(w().isWindowModified(), modified()) << trail();
    }

    unsigned m_seed = 0;
    Slots expected{};  // what the receiver should hold
};

TEST_P(SlotsProperty, EverySlotIsWhatItWasOrWhatTheUserMadeIt)
{
    m_seed = GetParam();
    random.seed(m_seed);
    expected = receiver();
    int slowReads = 0;
    for (int step = 0; step < plan().steps; ++step) {
        if (random() % 4 == 0) {
            lateKeepAlive();
            done.push_back("late-keep-alive");
        }
        switch (random() % 13) {
            case 0:
                done.push_back("read");
                read(std::nullopt);
                break;
            case 1:
                if (slowReads < 3) {  // a missing slot costs its watchdog wait
                    ++slowReads;
                    const int missing = anySlot();
                    done.push_back("read-missing-" + std::to_string(missing));
                    read(missing);
                }
                break;
            case 2:
            case 3:
                done.push_back("edit-name");
                editName();
                break;
            case 4:
                done.push_back("edit-number");
                editNumber();
                break;
            case 5:
                done.push_back("paste");
                copyAndPaste();
                break;
            case 6:
                done.push_back("import");
                importTable();
                break;
            case 7:
                done.push_back("undo");
                undo(true);
                break;
            case 8:
                done.push_back("redo");
                undo(false);
                break;
            case 9:
                done.push_back("save");
                saveFile();
                break;
            case 10:
                done.push_back("open");
                openFile();
                break;
            case 11:
                done.push_back("write");
                write(false);
                break;
            default:
                if (random() % 3 == 0) {
                    done.push_back("clear");
                    write(true);
                }
                break;
        }
        check();
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SlotsProperty, testing::ValuesIn(plan().seeds));

}  // namespace
}  // namespace dztest
