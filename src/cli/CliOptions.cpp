/*
 * Reads dizuro-cli's command line into a `CliArguments`: a request to run, a text to print, or a
 * usage error. A first `QCommandLineParser` takes the options before the command and leaves the
 * command and everything after it as positional arguments. The command (and, for "slots", the
 * action after it) is looked up in one static table of `CommandSpec`s. A second parser is then
 * built from that entry's options, positional arguments and device options, and it parses the
 * rest. The entry's reader fills and checks the command's own fields of the request last. The same
 * table also produces the help texts. `checkScanArea` checks a scan area against the screen's
 * limits.
 */
#include "cli/CliOptions.h"

#include <QCommandLineParser>

#include <algorithm>
#include <vector>

#include "link/DeviceOptions.h"
#include "scan/ScanArea.h"
#include "slots/SlotFile.h"

namespace dz {

namespace {

// This is passed as the program name to the second parser and used in the usage lines, so the help
// never shows the path the program was started from.
const QString kProgram = QStringLiteral("dizuro-cli");

// ---- The options a command may take, beside --help, --device and --demo

enum class Opt { Quiet, Output, Target, Preset, Area, Framed, Yes, Base };

// An option as one command takes it: `help` says what it means there, or nothing for the usual words.
struct OptionUse {
    // `help` stays null for the usual wording, which `makeOption` supplies for each option.
    Opt opt;
    const char* help = nullptr;
};

// An option built with a value name takes a value, for example "-o FILE". One built without one is
// a plain switch such as `--framed`.
QCommandLineOption makeOption(const OptionUse& use)
{
    const auto help = [&use](const char* usual) { return QString::fromUtf8(use.help ? use.help : usual); };
    switch (use.opt) {
        case Opt::Quiet:
            return {{QStringLiteral("q"), QStringLiteral("quiet")},
                    help("No progress on standard error; the closing line still goes to standard output.")};
        case Opt::Output:
            return {
                {QStringLiteral("o"), QStringLiteral("output")}, help("The file to write."), QStringLiteral("FILE")};
        case Opt::Target:
            return {QStringLiteral("target"),
                    help("pocket (a .KPF package) or lan (a .BIN driver image); by default the file's extension "
                         "decides."),
                    QStringLiteral("pocket|lan")};
        case Opt::Preset:
            return {QStringLiteral("preset"), help("full-vga, full-wvga (the default), diagram-vga or diagram-wvga."),
                    QStringLiteral("NAME")};
        case Opt::Area:
            return {QStringLiteral("area"), help("The area of the screen: left, top, width, height."),
                    QStringLiteral("X,Y,W,H")};
        case Opt::Framed:
            return {QStringLiteral("framed"), help("Write the window's whole 810 x 490 picture, frame included.")};
        case Opt::Yes:
            return {QStringLiteral("yes"), help("Confirm that every slot is to be cleared.")};
        case Opt::Base:
            return {QStringLiteral("base"),
                    help("The slots a table starts from where its lines give no Record: a .Mem or .csv file."),
                    QStringLiteral("FILE")};
    }
    // This is reached only for a value outside the enumeration; it gives an option with no name.
    return QCommandLineOption(QString());
}

// This relies on each option listing its long name last. For example, {"q","quiet"} gives "quiet"
// and {"o","output"} gives "output".
QString longName(Opt o)
{
    return makeOption({o}).names().constLast();
}

// What the command line gave a command: its options' values and its arguments.
class Given {
public:
    // The positional arguments are copied once. The parser is held by reference and must outlive
    // the `Given`.
    explicit Given(const QCommandLineParser& parser) : m_parser(parser), m_positional(parser.positionalArguments()) {}

    // Options are looked up by their long name, so "-q" and "--quiet" both count as set.
    bool isSet(Opt o) const { return m_parser.isSet(longName(o)); }
    QString value(Opt o) const { return m_parser.value(longName(o)); }
    const QStringList& positional() const { return m_positional; }

private:
    const QCommandLineParser& m_parser;
    QStringList m_positional;
};

// Reads what the command needs into the request; the message for the user when it cannot be used.
using Reader = std::optional<QString> (*)(const Given&, CliRequest&);

struct Positional {
    const char* name;
    const char* help;
};

// One command, described once: the parsing, the checks and the help all come from here.
struct CommandSpec {
    CliCommand command;
    const char* name;         // "scan", "slots"
    const char* action = "";  // "read" for "slots read"; empty for a command without actions
    const char* synopsis;     // the usage after "dizuro-cli "
    const char* summary;      // one line in the list of commands
    const char* description;  // the first lines of the command's own help
    std::vector<Positional> positionals = {};
    std::vector<OptionUse> options = {};  // --quiet among them when it shows progress
    bool receiver = true;                 // talks to the receiver, so it takes --device and --demo
    // Every entry in `commandTable` sets a reader, and `readCommandLine` calls it without a check.
    Reader read = nullptr;
};

// ---- Readers, one for each command

std::optional<ScanPreset> presetNamed(const QString& name)
{
    // The names must match exactly, including case, so "Full-VGA" is refused.
    if (name == QLatin1String("full-vga")) {
        return ScanPreset::FullVga;
    }
    if (name == QLatin1String("full-wvga")) {
        return ScanPreset::FullWvga;
    }
    if (name == QLatin1String("diagram-vga")) {
        return ScanPreset::DiagramVga;
    }
    if (name == QLatin1String("diagram-wvga")) {
        return ScanPreset::DiagramWvga;
    }
    return std::nullopt;
}

std::optional<ScanArea> areaOf(const QString& text)
{
    // Exactly four comma-separated integers are accepted, each with spaces trimmed. "0,
    // 93,648,387" gives {0,93,648,387}, while "0,93,648" and "0,93,648,387," are refused. The
    // ranges are checked later, in `checkScanArea`.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    return ScanArea{values[0], values[1], values[2], values[3]};
}

std::optional<QString> slotFile(const QString& path)
{
    // The path is reported as typed. Only a path whose extension `slotFileFormatOf` recognises
    // passes.
    if (!slotFileFormatOf(path)) {
        return QStringLiteral("%1: memory slots are kept in .Mem or .csv files").arg(path);
    }
    return std::nullopt;
}

std::optional<QString> readInfo(const Given&, CliRequest&)
{
    return std::nullopt;
}

std::optional<QString> readUpdate(const Given& given, CliRequest& r)
{
    // Index 0 exists here because `readCommandLine` has already checked that the count of
    // positional arguments equals the entry's count.
    r.input = given.positional()[0];
    // Without `--target`, `r.target` is left unset and `update` decides from the file's extension.
    if (given.isSet(Opt::Target)) {
        const QString t = given.value(Opt::Target);
        if (t == QLatin1String("pocket")) {
            r.target = UpdateTarget::Pocket;
        } else if (t == QLatin1String("lan")) {
            r.target = UpdateTarget::Lan;
        } else {
            return QStringLiteral("--target takes pocket or lan, not '%1'").arg(t);
        }
    }
    return std::nullopt;
}

std::optional<QString> readScan(const Given& given, CliRequest& r)
{
    // An area given with `--area` is checked for its syntax first and for its ranges second.
    // Without `--area`, the preset (full-wvga by default) sets the area.
    if (given.isSet(Opt::Preset) && given.isSet(Opt::Area)) {
        return QStringLiteral("--preset and --area exclude each other");
    }
    if (given.isSet(Opt::Area)) {
        const std::optional<ScanArea> a = areaOf(given.value(Opt::Area));
        if (!a) {
            return QStringLiteral("--area takes four numbers X,Y,W,H, e.g. 0,93,648,387");
        }
        if (const std::optional<QString> why = checkScanArea(*a)) {
            return QStringLiteral("--area %1: %2").arg(given.value(Opt::Area), *why);
        }
        r.area = *a;
    } else {
        const QString name = given.isSet(Opt::Preset) ? given.value(Opt::Preset) : QStringLiteral("full-wvga");
        const std::optional<ScanPreset> p = presetNamed(name);
        if (!p) {
            return QStringLiteral("--preset takes full-vga, full-wvga, diagram-vga or diagram-wvga, not '%1'")
                .arg(name);
        }
        r.area = presetArea(*p);
    }
    r.framed = given.isSet(Opt::Framed);
    // The output is checked only after the area, so a bad area is reported before a missing `-o`.
    if (!given.isSet(Opt::Output)) {
        return QStringLiteral("scan needs -o FILE, a .png or .bmp file");
    }
    r.output = given.value(Opt::Output);
    // The format comes from the file's extension alone; a name that is neither .png nor .bmp is
    // refused.
    const std::optional<ImageFormat> format = imageFormatOf(r.output);
    if (!format) {
        return QStringLiteral("%1: the picture is written as PNG or BMP; name the file .png or .bmp").arg(r.output);
    }
    r.imageFormat = *format;
    return std::nullopt;
}

std::optional<QString> readSlotsRead(const Given& given, CliRequest& r)
{
    if (!given.isSet(Opt::Output)) {
        return QStringLiteral("slots read needs -o FILE, a .Mem or .csv file");
    }
    r.output = given.value(Opt::Output);
    return slotFile(r.output);
}

std::optional<QString> readSlotsWrite(const Given& given, CliRequest& r)
{
    r.input = given.positional()[0];
    return slotFile(r.input);
}

std::optional<QString> readSlotsClear(const Given& given, CliRequest&)
{
    // Without `--yes`, a clear stops here as a usage error, before any link is opened.
    if (!given.isSet(Opt::Yes)) {
        return QStringLiteral("slots clear empties all 63 memory slots of the receiver; add --yes to do it");
    }
    return std::nullopt;
}

std::optional<QString> readSlotsConvert(const Given& given, CliRequest& r)
{
    r.input = given.positional()[0];
    r.output = given.positional()[1];
    // `value` of an option that was not given is an empty string, so the loop below skips a
    // missing base. Each file that was given must be a .Mem or .csv file, and the first one that
    // is not is the one reported.
    r.base = given.value(Opt::Base);
    for (const QString& file : {r.input, r.output, r.base}) {
        if (!file.isEmpty()) {
            if (std::optional<QString> e = slotFile(file)) {
                return e;
            }
        }
    }
    return std::nullopt;
}

// ---- The table

const char* const kSlotsDescription =
    "The receiver's 63 memory slots: read them into a file, write a file into them, clear them, or convert a "
    "file. Files are memory files (.Mem, the raw records) or tables (.csv).";

// The table is built once, on the first call. Its order sets the order of the help lists and of
// the "read, write, clear or convert" choice. A lookup by name alone finds the first entry with
// that name.
const std::vector<CommandSpec>& commandTable()
{
    static const std::vector<CommandSpec> table = {
        {.command = CliCommand::Info,
         .name = "info",
         .synopsis = "info",
         .summary = "the link, the receiver's versions and which image runs",
         .description = "Shows the receiver's address, its versions and which image runs. It shows no progress, so "
                        "there is nothing to be quiet about.",
         .read = readInfo},
        {.command = CliCommand::Update,
         .name = "update",
         .synopsis = "update FILE [--target pocket|lan]",
         .summary = "put new software on the receiver: a .KPF package or a .BIN LAN driver",
         .description = "Puts new software on the receiver: a pocket software package (.KPF) or a LAN driver image "
                        "(.BIN). Asks first which image runs, as the window's Synchronize does.",
         .positionals = {{"FILE", "the .KPF or .BIN file to send"}},
         .options = {{Opt::Quiet}, {Opt::Target}},
         .read = readUpdate},
        {.command = CliCommand::Scan,
         .name = "scan",
         .synopsis = "scan [--preset NAME | --area X,Y,W,H] [--framed] -o FILE",
         .summary = "copy the receiver's screen into a PNG or BMP file",
         .description = "Copies an area of the receiver's screen into a PNG or BMP file, by the file's extension: "
                        "W x H pixels, or the window's whole picture with --framed. The file's folder is checked "
                        "before the receiver is asked.",
         .options = {{Opt::Quiet},
                     {Opt::Preset},
                     {Opt::Area},
                     {Opt::Framed},
                     {Opt::Output, "The picture to write: a .png or .bmp file in a folder that exists."}},
         .read = readScan},
        {.command = CliCommand::SlotsRead,
         .name = "slots",
         .action = "read",
         .synopsis = "slots read -o FILE",
         .summary = "read the 63 memory slots into a .Mem or .csv file",
         .description = "Reads the receiver's 63 memory slots into a memory file (.Mem) or a table (.csv). The "
                        "file's folder is checked before the receiver is asked, and the file is written only when "
                        "every slot came.",
         .options = {{Opt::Quiet},
                     {Opt::Output, "The file to read the slots into: .Mem or .csv, in a folder that exists."}},
         .read = readSlotsRead},
        {.command = CliCommand::SlotsWrite,
         .name = "slots",
         .action = "write",
         .synopsis = "slots write FILE",
         .summary = "write a .Mem or .csv file into the memory slots",
         .description = "Writes a memory file or a table into the receiver's memory slots: a backup of the slots "
                        "first, a read back after. A table writes only the slots it names.",
         .positionals = {{"FILE", "the .Mem or .csv file to write"}},
         .options = {{Opt::Quiet}},
         .read = readSlotsWrite},
        {.command = CliCommand::SlotsClear,
         .name = "slots",
         .action = "clear",
         .synopsis = "slots clear --yes",
         .summary = "clear every memory slot",
         .description = "Clears all 63 memory slots of the receiver: a backup of the slots first, a read back after.",
         .options = {{Opt::Quiet}, {Opt::Yes}},
         .read = readSlotsClear},
        {.command = CliCommand::SlotsConvert,
         .name = "slots",
         .action = "convert",
         .synopsis = "slots convert IN OUT [--base FILE]",
         .summary = "convert between .Mem and .csv files, without the receiver",
         .description = "Converts a memory file into a table or back, without the receiver. A table's line without "
                        "Record starts from the slot in --base.",
         .positionals = {{"IN", "the file to read (.Mem or .csv)"}, {"OUT", "the file to write (.Mem or .csv)"}},
         .options = {{Opt::Base}},
         .receiver = false,
         .read = readSlotsConvert},
    };
    return table;
}

bool takes(const CommandSpec& entry, Opt o)
{
    return std::any_of(entry.options.begin(), entry.options.end(), [o](const OptionUse& u) { return u.opt == o; });
}

// This gives "slots read" for an entry with an action and "info" for one without. It is used in
// every usage message and as `CliArguments::command`.
QString fullName(const CommandSpec& entry)
{
    return *entry.action ? QStringLiteral("%1 %2").arg(QLatin1String(entry.name), QLatin1String(entry.action))
                         : QString::fromLatin1(entry.name);
}

// ---- Help

// The commands (or a command's actions) as a list: the synopsis, and below it what it does.
QString commandList(const QString& title, const char* name = nullptr)
{
    QString text = title + QStringLiteral(":\n");
    for (const CommandSpec& entry : commandTable()) {
        // With no name, every entry is listed. With "slots", only the four actions are listed.
        if (name == nullptr || qstrcmp(entry.name, name) == 0) {
            text +=
                QStringLiteral("  %1\n      %2\n").arg(QLatin1String(entry.synopsis), QString::fromUtf8(entry.summary));
        }
    }
    return text;
}

// A paragraph in lines that fit an 80-column terminal, as the parser keeps its option list.
QString wrapped(const QString& paragraph)
{
    constexpr qsizetype kWidth = 79;
    QString text;
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The wrapping is greedy. A word moves to a new line when adding it would pass 79 columns:
        // a 75-character line plus a 4-character word is 80, so the word starts the next line. A
        // word longer than 79 characters stands alone on its line, and runs of spaces collapse
        // into one.
        if (!line.isEmpty() && line.size() + 1 + word.size() > kWidth) {
            text += line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The result always ends in a newline; an empty paragraph gives just "\n".
    return text + line + QLatin1Char('\n');
}

// A usage line and a description of our own above the parser's options, which it lists well
// but cannot head: its usage line names the program as started, and its description is not wrapped.
QString helpText(const QCommandLineParser& parser, const QString& usage, const char* description)
{
    const QString options = parser.helpText();
    // Only the parser's option list, from "\nOptions:" onwards, is kept; its own usage line and
    // description are dropped. When there is no such heading, nothing follows the description.
    const qsizetype list = options.indexOf(QStringLiteral("\nOptions:"));
    return QStringLiteral("Usage: %1 %2\n\n").arg(kProgram, usage) + wrapped(QString::fromUtf8(description)) +
           (list < 0 ? QString() : options.mid(list));
}

CliArguments usageError(const QString& text)
{
    CliArguments a;
    a.outcome = CliArguments::Outcome::UsageError;
    a.text = text;
    return a;
}

CliArguments print(const QString& text)
{
    CliArguments a;
    a.outcome = CliArguments::Outcome::Print;
    a.text = text;
    return a;
}

const char* const kDescription =
    "Talks to a KAV Dizuro receiver from the command line: versions, software updates, screen copies and memory "
    "slots.";

// The options the program takes before the command; a command takes them after it too, as far as it uses them.
struct Global {
    // Both help options carry the names h and help. Each parser is given only one of them: `help`
    // goes to the first and `commandHelp` to the second.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help, or with a command the command's own.")};
    QCommandLineOption commandHelp{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the program's version.")};
    QCommandLineOption quiet = makeOption({Opt::Quiet});
    DeviceOptions device;
};

CliArguments readCommandLine(const CommandSpec& entry, const QString& name, const QCommandLineParser& first,
                             const Global& global, const QStringList& rest)
{
    QCommandLineParser second;
    second.addOption(global.commandHelp);
    // Options the command does not take are still known to the parser, so that the user hears why they do not apply.
    QCommandLineOption quiet = global.quiet;
    // A command that takes `--quiet` gets it through the options loop below. For any other
    // command, a hidden copy lets "--quiet" parse, so that the specific message further down is
    // given in place of the parser's unknown-option error.
    if (!takes(entry, Opt::Quiet)) {
        quiet.setFlags(QCommandLineOption::HiddenFromHelp);
        second.addOption(quiet);
    }
    for (const OptionUse& use : entry.options) {
        second.addOption(makeOption(use));
    }
    if (entry.receiver) {
        global.device.addTo(second);
    } else {
        // A command that never talks to the receiver still knows `--device` (which takes a value)
        // and `--demo`, both hidden. Giving either reaches the message saying they do not apply.
        for (const QString& device : {QStringLiteral("device"), QStringLiteral("demo")}) {
            QCommandLineOption o(device);
            if (device == QLatin1String("device")) {
                o.setValueName(QStringLiteral("HOST[:PORT]"));
            }
            o.setFlags(QCommandLineOption::HiddenFromHelp);
            second.addOption(o);
        }
    }
    for (const Positional& p : entry.positionals) {
        second.addPositionalArgument(QString::fromLatin1(p.name), QString::fromUtf8(p.help));
    }
    // `parse` treats the first element as the program name, so one is put in front of the
    // remaining arguments.
    if (!second.parse(QStringList{kProgram} + rest)) {
        return usageError(QStringLiteral("%1: %2").arg(name, second.errorText()));
    }
    // Help asked before or after the command takes precedence over the version and over every
    // check below. " [options]" is added when the command has options or talks to the receiver;
    // `info` has no options but talks to the receiver, so it shows "info [options]".
    if (second.isSet(global.commandHelp) || first.isSet(global.help)) {
        const bool more = !entry.options.empty() || entry.receiver;
        return print(helpText(second,
                              QString::fromLatin1(entry.synopsis) + (more ? QStringLiteral(" [options]") : QString()),
                              entry.description));
    }
    if (first.isSet(global.version)) {
        return print(QStringLiteral("dizuro-cli %1\n").arg(QStringLiteral(DIZURO_VERSION)));
    }

    // `--quiet` counts whether it was given before or after the command.
    const bool quietGiven = first.isSet(global.quiet) || second.isSet(QStringLiteral("quiet"));
    if (quietGiven && !takes(entry, Opt::Quiet)) {
        return usageError(QStringLiteral("%1 takes no --quiet: it shows no progress").arg(name));
    }
    const DeviceChoice before = global.device.read(first);
    const bool deviceAfter = second.isSet(QStringLiteral("device")) || second.isSet(QStringLiteral("demo"));
    // For a command without the receiver, any device option before it is refused, even one that
    // could not be read. The same holds for `--device` or `--demo` after it.
    if (!entry.receiver && (before.demo || before.device || !before.error.isEmpty() || deviceAfter)) {
        return usageError(QStringLiteral("%1 takes no --device or --demo: it never talks to the receiver").arg(name));
    }

    CliArguments run;
    run.outcome = CliArguments::Outcome::Run;
    CliRequest& r = run.request;
    r.command = entry.command;
    r.quiet = quietGiven;
    if (entry.receiver) {
        const DeviceChoice after = global.device.read(second);
        // The device options read before the command are checked for errors first, then those
        // after it.
        for (const DeviceChoice* c : {&before, &after}) {
            if (!c->error.isEmpty()) {
                return usageError(c->error);
            }
        }
        r.demo = before.demo || after.demo;
        // A device given after the command replaces one given before it: "--device a info --device
        // b" uses b. `--demo` may come from either side, and together with any device it is
        // refused.
        r.device = after.device ? after.device : before.device;
        if (r.demo && r.device) {
            return usageError(QStringLiteral("--demo and --device exclude each other"));
        }
    }

    const QStringList positional = second.positionalArguments();
    const auto count = static_cast<qsizetype>(entry.positionals.size());
    // The first missing argument is named. "slots convert in.Mem" gives "slots convert needs OUT,
    // the file to write (.Mem or .csv)".
    if (positional.size() < count) {
        const Positional& missing = entry.positionals[static_cast<std::size_t>(positional.size())];
        return usageError(
            QStringLiteral("%1 needs %2, %3").arg(name, QLatin1String(missing.name), QString::fromUtf8(missing.help)));
    }
    if (positional.size() > count) {
        // Only the first argument past the expected count is named.
        return usageError(QStringLiteral("%1: unexpected argument '%2'").arg(name, positional.value(count)));
    }
    if (const std::optional<QString> error = entry.read(Given(second), r)) {
        return usageError(*error);
    }
    return run;
}

CliArguments readCommand(const CommandSpec& entry, const QCommandLineParser& first, const Global& global,
                         const QStringList& rest)
{
    const QString name = fullName(entry);
    CliArguments result = readCommandLine(entry, name, first, global, rest);
    // The full command name is recorded whatever the outcome, usage errors and printed help
    // included.
    result.command = name;
    return result;
}

}  // namespace

std::optional<QString> checkScanArea(const ScanArea& a)
{
    struct Range {
        const char* name;
        int value;
        int minimum;
        int maximum;
    };
    // A picture needs a column; and with fewer than three rows a column record is as long as a
    // status record, so the receiver's columns could not be told from its status.
    const Range ranges[] = {{"X", a.X, 0, screen::kXMax},
                            {"Y", a.Y, 0, screen::kYMax},
                            {"W", a.W, 1, screen::kWMax},
                            {"H", a.H, 3, screen::kHMax}};
    // The fields are checked in the order X, Y, W, H, and the first one out of range is the one
    // reported.
    for (const Range& r : ranges) {
        if (r.value < r.minimum || r.value > r.maximum) {
            return QStringLiteral("the area's %1 is %2; it must lie between %3 and %4")
                .arg(QLatin1String(r.name))
                .arg(r.value)
                .arg(r.minimum)
                .arg(r.maximum);
        }
    }
    // The window's rules would move the value being edited; here nothing is moved, the area is refused.
    const int limit = screen::kWvgaWidth;
    // `areaRule` decides, with the WVGA width as the limit, whether the columns or the rows
    // overflow. The columns are checked first.
    if (areaRule(AreaField::W, a, limit) || areaRule(AreaField::X, a, limit)) {
        return QStringLiteral("the area's columns X + W = %1 reach beyond the screen's %2").arg(a.X + a.W).arg(limit);
    }
    if (areaRule(AreaField::H, a, limit) || areaRule(AreaField::Y, a, limit)) {
        return QStringLiteral("the area's rows Y + H = %1 reach beyond the screen's %2")
            .arg(a.Y + a.H)
            .arg(screen::kHeight);
    }
    return std::nullopt;
}

CliArguments parseCliArguments(const QStringList& arguments)
{
    const Global global;

    // First the options before the command; the command and all after it are kept for the command's own parser.
    QCommandLineParser first;
    // Everything from the first positional argument onwards, options included, stays positional.
    // This leaves the command's own options to the second parser.
    first.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    first.addOption(global.help);
    first.addOption(global.version);
    first.addOption(global.quiet);
    global.device.addTo(first);
    first.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do; see below."),
                                QStringLiteral("COMMAND [ARGS...]"));
    // Only errors in the options before the command are caught here, for example an unknown
    // option.
    if (!first.parse(arguments)) {
        return usageError(first.errorText());
    }
    QStringList rest = first.positionalArguments();
    if (rest.isEmpty()) {
        if (first.isSet(global.help)) {
            return print(helpText(first, QStringLiteral("[options] COMMAND [ARGS...]"), kDescription) +
                         QLatin1Char('\n') + commandList(QStringLiteral("Commands")) +
                         QStringLiteral("\nEach command has its own help: dizuro-cli COMMAND --help\n"));
        }
        if (first.isSet(global.version)) {
            return print(QStringLiteral("dizuro-cli %1\n").arg(QStringLiteral(DIZURO_VERSION)));
        }
        return usageError(QStringLiteral("no command given"));
    }
    // This finds the first table entry with that name. For "slots" that is the read entry, whose
    // non-empty action sends the lookup on to the action path below.
    const QString command = rest.takeFirst();
    const std::vector<CommandSpec>& table = commandTable();
    const auto named = std::find_if(table.begin(), table.end(),
                                    [&command](const CommandSpec& s) { return command == QLatin1String(s.name); });
    if (named == table.end()) {
        return usageError(QStringLiteral("unknown command '%1'").arg(command));
    }
    if (!*named->action) {
        return readCommand(*named, first, global, rest);
    }

    // A command with actions: the action comes next.
    const QString action =
        rest.isEmpty() || rest.constFirst().startsWith(QLatin1Char('-')) ? QString() : rest.constFirst();
    const auto entry = std::find_if(table.begin(), table.end(), [&](const CommandSpec& s) {
        return command == QLatin1String(s.name) && action == QLatin1String(s.action);
    });
    if (entry == table.end()) {
        QStringList actions;
        for (const CommandSpec& s : table) {
            if (command == QLatin1String(s.name)) {
                actions << QString::fromLatin1(s.action);
            }
        }
        // For "slots", the table's order gives "read, write, clear or convert".
        const QString choice = actions.mid(0, actions.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
                               actions.constLast();
        // No parser has read the rest yet, so a help option after the command is found by looking
        // for "--help" and "-h" in the list itself.
        const bool help =
            first.isSet(global.help) || rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"));
        // The list of actions is printed only when no action was named. An unknown action stays an
        // error even when help is asked. The description used is `kSlotsDescription`, since
        // "slots" is the only command with actions.
        if (action.isEmpty() && help) {
            return print(QStringLiteral("Usage: %1 %2 ACTION [ARGS...]\n\n").arg(kProgram, command) +
                         wrapped(QString::fromUtf8(kSlotsDescription)) + QLatin1Char('\n') +
                         commandList(QStringLiteral("Actions"), named->name) +
                         QStringLiteral("\nEach action has its own help: dizuro-cli %1 ACTION --help\n").arg(command));
        }
        if (action.isEmpty()) {
            return usageError(QStringLiteral("%1 needs an action first: %2").arg(command, choice));
        }
        return usageError(QStringLiteral("unknown %1 action '%2'; the actions are %3").arg(command, action, choice));
    }
    // The action word is removed so that the command's parser sees only what follows it.
    rest.removeFirst();
    return readCommand(*entry, first, global, rest);
}

}  // namespace dz
