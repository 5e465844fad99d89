/*
 * Turns the argument list into a CommandLine without exiting. Help and version flags become
 * booleans, the device flags are read by DeviceOptions, and any problem is returned as text in
 * error. The help text is captured before parsing, so it is available even when the arguments are
 * bad.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>

#include "link/DeviceOptions.h"

namespace dz {

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Talks to a KAV Dizuro receiver over its own Wi-Fi access point."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const DeviceOptions device;
    device.addTo(parser);

    CommandLine c;
    c.helpText = dz::helpText(parser, QStringLiteral("dizuro-link"));
    // parse() reports errors instead of exiting the way process() does.
    if (!parser.parse(arguments)) {
        c.error = parser.errorText() + QStringLiteral(" See --help.");
        return c;
    }
    if (!parser.positionalArguments().isEmpty()) {
        c.error = QStringLiteral("unexpected argument %1 (see --help)").arg(parser.positionalArguments().constFirst());
        return c;
    }
    // Qt's help option also registers --help-all, which counts as asking for help.
    c.help = parser.isSet(help) || parser.isSet(QStringLiteral("help-all"));
    c.version = parser.isSet(version);
    const DeviceChoice choice = device.read(parser);
    c.device = choice.device;
    c.demo = choice.demo;
    // The device reader's error, possibly empty, becomes the result's error.
    c.error = choice.error;
    return c;
}

}  // namespace dz
