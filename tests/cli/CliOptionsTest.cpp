// dizuro-cli's command line: what each command line asks for, and which are refused.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "cli/CliOptions.h"

namespace dz {
namespace {

// The program's name is put first, as in a real argument list, so the parser sees the given words
// as arguments only. Each word is read as UTF-8.
CliArguments parse(const std::vector<const char*>& args)
{
    QStringList list{QStringLiteral("dizuro-cli")};
    for (const char* a : args) {
        list << QString::fromUtf8(a);
    }
    return parseCliArguments(list);
}

// Turning the four fields into a tuple lets EXPECT_EQ compare them all at once and print them as a
// tuple when they differ.
auto tied(const ScanArea& a)
{
    return std::make_tuple(a.X, a.Y, a.W, a.H);
}

TEST(CliOptions, ScanTakesAPresetOrAnAreaAndTheFormatFromTheName)
{
    struct Case {
        std::vector<const char*> args;
        ScanArea area;
        ImageFormat format;
        bool framed;
    };
    // With no preset and no area, the whole 800 by 480 screen is taken. The format follows the
    // output's extension in either letter case, and only the file name's own extension counts, as
    // dir.bmp/a.png shows.
    const Case cases[] = {
        {{"scan", "-o", "a.png"}, {0, 0, 800, 480}, ImageFormat::Png, false},
        {{"scan", "--preset", "full-vga", "--output", "a.PNG"}, {0, 0, 640, 480}, ImageFormat::Png, false},
        {{"scan", "--preset", "diagram-vga", "-o", "a.bmp"}, {0, 93, 520, 387}, ImageFormat::Bmp, false},
        {{"scan", "--preset=diagram-wvga", "--framed", "-o", "a.BMP"}, {0, 93, 648, 387}, ImageFormat::Bmp, true},
        {{"scan", "--area", "790,470,10,10", "-o", "dir.bmp/a.png"}, {790, 470, 10, 10}, ImageFormat::Png, false},
    };
    // c.args[1] is the word after scan, used to label a failing case. The ASSERT stops at a
    // refused line, so the request fields are never checked on a failed parse.
    for (const Case& c : cases) {
        const CliArguments a = parse(c.args);
        ASSERT_EQ(a.outcome, CliArguments::Outcome::Run) << c.args[1] << ": " << a.text.toStdString();
        EXPECT_EQ(a.request.command, CliCommand::Scan);
        EXPECT_EQ(tied(a.request.area), tied(c.area)) << c.args[1];
        EXPECT_EQ(a.request.imageFormat, c.format) << c.args[1];
        EXPECT_EQ(a.request.framed, c.framed);
    }
}

TEST(CliOptions, GlobalOptionsStandBeforeOrAfterTheCommand)
{
    // Both orders, the short -q and the --device=value form, must give the same request.
    for (const auto& args :
         std::vector<std::vector<const char*>>{{"--quiet", "--device", "127.0.0.1:7", "slots", "clear", "--yes"},
                                               {"slots", "clear", "-q", "--device=127.0.0.1:7", "--yes"}}) {
        const CliArguments a = parse(args);
        ASSERT_EQ(a.outcome, CliArguments::Outcome::Run) << a.text.toStdString();
        EXPECT_EQ(a.request.command, CliCommand::SlotsClear);
        EXPECT_TRUE(a.request.quiet);
        ASSERT_TRUE(a.request.device.has_value());
        EXPECT_EQ(a.request.device->text(), "127.0.0.1:7");
        EXPECT_FALSE(a.request.demo);
    }
    // --demo alone sets only demo, leaving quiet off and no endpoint chosen.
    const CliArguments plain = parse({"--demo", "info"});
    EXPECT_TRUE(plain.request.demo);
    EXPECT_FALSE(plain.request.quiet);
    EXPECT_FALSE(plain.request.device.has_value()) << "the receiver's own endpoint, or the demo's";
}

TEST(CliOptions, UpdateAndSlotsCommands)
{
    const CliArguments update = parse({"update", "pocket.KPF", "--target", "lan"});
    ASSERT_EQ(update.outcome, CliArguments::Outcome::Run);
    EXPECT_EQ(update.request.command, CliCommand::Update);
    EXPECT_EQ(update.request.input, QStringLiteral("pocket.KPF"));
    EXPECT_EQ(update.request.target, UpdateTarget::Lan);
    // Without --target the target stays unset rather than taking a default.
    EXPECT_FALSE(parse({"update", "a.bin"}).request.target.has_value()) << "the extension decides later";

    struct Case {
        std::vector<const char*> args;
        CliCommand command;
        const char* input;
        const char* output;
    };
    // Commands that take no input or output leave those fields as empty strings. The lowercase
    // all.mem shows that a write accepts the extension in either case.
    const Case cases[] = {
        {{"slots", "read", "-o", "all.Mem"}, CliCommand::SlotsRead, "", "all.Mem"},
        {{"slots", "write", "all.mem"}, CliCommand::SlotsWrite, "all.mem", ""},
        {{"slots", "clear", "--yes"}, CliCommand::SlotsClear, "", ""},
        {{"slots", "convert", "all.Mem", "all.csv"}, CliCommand::SlotsConvert, "all.Mem", "all.csv"},
    };
    for (const Case& c : cases) {
        const CliArguments a = parse(c.args);
        ASSERT_EQ(a.outcome, CliArguments::Outcome::Run) << c.args[1] << ": " << a.text.toStdString();
        EXPECT_EQ(a.request.command, c.command);
        EXPECT_EQ(a.request.input, QString::fromLatin1(c.input));
        EXPECT_EQ(a.request.output, QString::fromLatin1(c.output));
    }
}

TEST(CliOptions, TheProgramsHelpListsEveryCommand)
{
    // --help and -h both print the overview instead of running. Every command's usage line must
    // appear, and each line stays under 80 characters so nothing wraps in an 80-column terminal.
    for (const auto& args : std::vector<std::vector<const char*>>{{"--help"}, {"-h"}}) {
        const CliArguments help = parse(args);
        ASSERT_EQ(help.outcome, CliArguments::Outcome::Print);
        EXPECT_TRUE(help.text.startsWith(QStringLiteral("Usage: dizuro-cli "))) << help.text.toStdString();
        for (const char* line : {"  info\n", "  update FILE [--target pocket|lan]\n",
                                 "  scan [--preset NAME | --area X,Y,W,H] [--framed] -o FILE\n",
                                 "  slots read -o FILE\n", "  slots write FILE\n", "  slots clear --yes\n",
                                 "  slots convert IN OUT [--base FILE]\n", "--device", "--demo", "--quiet"}) {
            EXPECT_TRUE(help.text.contains(QString::fromLatin1(line))) << line;
        }
        for (const QString& line : help.text.split(QLatin1Char('\n'))) {
            EXPECT_LT(line.size(), 80) << line.toStdString();
        }
    }
    // --version prints the program name and DIZURO_VERSION on one line, ending in a newline.
    EXPECT_EQ(parse({"--version"}).text, QStringLiteral("dizuro-cli %1\n").arg(QStringLiteral(DIZURO_VERSION)));
}

// Each command's help: its own usage line, and the options it takes, and no other.
TEST(CliOptions, EachCommandsHelpShowsItsOwnUsageAndOnlyItsOptions)
{
    struct Case {
        std::vector<const char*> args;
        const char* usage;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    // --help works before or after the command, and a global option placed before the command does
    // not stop that command's own help. Convert's help hides --device, --demo and --quiet, and
    // slots alone lists its actions instead of any options.
    const Case cases[] = {
        {{"info", "--help"}, "info [options]", {"--device", "--demo"}, {"--quiet", "--output", "--yes", "--base"}},
        {{"--help", "update"},
         "update FILE [--target pocket|lan] [options]",
         {"--target", "--quiet", "--device", "--demo", "FILE"},
         {"--output", "--preset", "--base"}},
        {{"scan", "-h"},
         "scan [--preset NAME | --area X,Y,W,H] [--framed] -o FILE [options]",
         {"--preset", "--area", "--framed", "--output", "--quiet", "--device"},
         {"--target", "--yes", "--base"}},
        {{"slots", "read", "--help"},
         "slots read -o FILE [options]",
         {"--output", "--quiet", "--device", "--demo"},
         {"ACTION", "--yes", "--base", "--preset"}},
        {{"slots", "write", "--help"},
         "slots write FILE [options]",
         {"FILE", "--quiet", "--device"},
         {"--output", "--yes"}},
        {{"slots", "clear", "--help"}, "slots clear --yes [options]", {"--yes", "--quiet", "--demo"}, {"--output"}},
        {{"--device", "127.0.0.1", "slots", "convert", "--help"},
         "slots convert IN OUT [--base FILE] [options]",
         {"--base", "IN", "OUT"},
         {"--device", "--demo", "--quiet", "--output"}},
        {{"slots", "--help"},
         "slots ACTION [ARGS...]",
         {"  slots read -o FILE\n", "  slots convert IN OUT [--base FILE]\n"},
         {"  info\n", "--device"}},
    };
    // The usage line must open the text. Each shown word must then appear somewhere in it, and
    // each hidden word nowhere, not even inside a longer word.
    for (const Case& c : cases) {
        const CliArguments a = parse(c.args);
        const std::string shown = c.usage;
        // The expected usage line labels a failing case, since the arguments differ in order from
        // case to case.
        ASSERT_EQ(a.outcome, CliArguments::Outcome::Print) << shown << ": " << a.text.toStdString();
        EXPECT_TRUE(a.text.startsWith(QStringLiteral("Usage: dizuro-cli %1\n").arg(QLatin1String(c.usage))))
            << a.text.toStdString();
        for (const char* word : c.shown) {
            EXPECT_TRUE(a.text.contains(QString::fromLatin1(word))) << shown << " shows " << word;
        }
        for (const char* word : c.hidden) {
            EXPECT_FALSE(a.text.contains(QString::fromLatin1(word))) << shown << " hides " << word;
        }
    }
}

TEST(CliOptions, UnusableCommandLinesSayWhy)
{
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // Each line must be refused with a text that holds the given fragment. The area cases spell
    // out the sum that goes past the screen: 100 + 750 = 850 is beyond the 800 width, and 100 +
    // 400 = 500 is beyond the 480 height.
    const Case cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "frobnicate"},
        {{"info", "--bogus"}, "bogus"},
        {{"info", "extra"}, "extra"},
        {{"--demo", "--device", "127.0.0.1", "info"}, "exclude"},
        {{"--device", "127.0.0.1:70000", "info"}, "--device"},
        {{"update"}, "file"},
        {{"update", "a.KPF", "--target", "usb"}, "pocket or lan"},
        {{"scan"}, "-o"},
        {{"scan", "-o", "a.gif"}, ".png or .bmp"},
        {{"scan", "--preset", "tiny", "-o", "a.png"}, "tiny"},
        {{"scan", "--preset", "full-vga", "--area", "0,0,10,10", "-o", "a.png"}, "exclude"},
        {{"scan", "--area", "0,0,10", "-o", "a.png"}, "four numbers"},
        {{"scan", "--area", "100,0,750,480", "-o", "a.png"}, "X + W = 850"},
        {{"scan", "--area", "0,100,800,400", "-o", "a.png"}, "Y + H = 500"},
        {{"scan", "--area", "0,0,0,480", "-o", "a.png"}, "W is 0"},
        {{"slots"}, "read, write, clear or convert"},
        {{"slots", "frob"}, "unknown slots action 'frob'"},
        {{"slots", "read", "-o", "a.Mem", "extra"}, "unexpected argument 'extra'"},
        {{"slots", "read", "-o", "a.Mem", "--yes"}, "yes"},
        {{"--quiet", "info"}, "info takes no --quiet"},
        {{"info", "-q"}, "info takes no --quiet"},
        {{"slots", "convert", "a.Mem", "b.csv", "--quiet"}, "slots convert takes no --quiet"},
        {{"--demo", "slots", "convert", "a.Mem", "b.csv"}, "never talks to the receiver"},
        {{"slots", "convert", "a.Mem", "b.csv", "--device", "127.0.0.1"}, "never talks to the receiver"},
        {{"slots", "convert", "a.Mem", "b.txt"}, "b.txt: memory slots are kept in .Mem or .csv files"},
        {{"slots", "convert", "a.Mem", "b.csv", "--base", "c.bin"}, "c.bin"},
        {{"slots", "read"}, "-o"},
        {{"slots", "read", "-o", "all.txt"}, ".Mem or .csv"},
        {{"slots", "clear"}, "--yes"},
        {{"slots", "convert", "a.Mem"}, "file to write"},
    };
    for (const Case& c : cases) {
        const CliArguments a = parse(c.args);
        // The last argument labels a failing case, or (none) when the line is empty.
        const std::string shown = c.args.empty() ? std::string("(none)") : c.args.back();
        EXPECT_EQ(a.outcome, CliArguments::Outcome::UsageError) << shown;
        EXPECT_TRUE(a.text.contains(QString::fromLatin1(c.says))) << shown << ": " << a.text.toStdString();
    }
    // A usage error of a known command points to that command's help.
    EXPECT_EQ(parse({"slots", "read"}).command, QStringLiteral("slots read"));
    // An unknown command has no help to point to, so the command field stays empty.
    EXPECT_TRUE(parse({"frobnicate"}).command.isEmpty());
}

TEST(CliOptions, AnAreaMustFitTheScreenAsTheWindowKeepsIt)
{
    struct Case {
        ScanArea area;
        bool fits;
    };
    // An area fits when X and Y are not negative, W and H are above zero, X + W is at most 800 and
    // Y + H is at most 480. Yet 0,0,1,2 is refused while 0,0,1,3 fits, which marks a lower limit
    // on small areas that these edges alone do not explain.
    const Case cases[] = {
        {{0, 0, 800, 480}, true},  {{790, 470, 10, 10}, true}, {{791, 0, 9, 480}, false},  {{0, 471, 800, 9}, false},
        {{0, 0, 801, 480}, false}, {{0, 0, 800, 481}, false},  {{10, 0, 791, 480}, false}, {{0, 1, 800, 480}, false},
        {{-1, 0, 10, 10}, false},  {{0, 0, 1, 3}, true},       {{0, 0, 1, 2}, false},      {{0, 0, 0, 10}, false},
    };
    // checkScanArea returns a value only for an area it refuses, so an empty result means the area
    // fits.
    for (const Case& c : cases) {
        EXPECT_EQ(!checkScanArea(c.area).has_value(), c.fits)
            << c.area.X << "," << c.area.Y << "," << c.area.W << "," << c.area.H;
    }
}

}  // namespace
}  // namespace dz
