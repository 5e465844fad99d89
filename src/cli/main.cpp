// dizuro-cli: every operation of the desktop program from the command line,
// without a display.

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <memory>

#include "SimReceiver.h"
#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "platform/Console.h"

namespace {

// Each write is flushed at once, so that progress on stderr and output on stdout appear in the
// order they were written.
void write(std::FILE* to, const QString& text)
{
    std::fputs(text.toUtf8().constData(), to);
    std::fflush(to);
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    dz::useUtf8Console();
    QCoreApplication::setApplicationName(QStringLiteral("dizuro-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DIZURO_VERSION));

    // Parsing yields text to print (such as help), a usage error, or a request to run.
    const dz::CliArguments arguments = dz::parseCliArguments(QCoreApplication::arguments());
    switch (arguments.outcome) {
        case dz::CliArguments::Outcome::Print:
            write(stdout, arguments.text);
            return dz::exitStatus::kDone;
        case dz::CliArguments::Outcome::UsageError:
            // The hint names the command when one was given, so that the help it points to is the
            // command's own.
            write(stderr, QStringLiteral("dizuro-cli: %1\nTry 'dizuro-cli %2--help'.\n")
                              .arg(arguments.text,
                                   arguments.command.isEmpty() ? QString() : arguments.command + QLatin1Char(' ')));
            return dz::exitStatus::kUsage;
        case dz::CliArguments::Outcome::Run:
            break;
    }
    const dz::CliRequest& request = arguments.request;

    dz::LinkConfig link;
    std::unique_ptr<dzsim::SimReceiver> demo;
    // In demo mode, a simulated receiver is started on the loopback address with port 0. The link
    // then goes to the host and port that the receiver reports.
    if (request.demo) {
        demo = std::make_unique<dzsim::SimReceiver>();
        if (!demo->start("127.0.0.1", 0)) {
            write(stderr, QStringLiteral("dizuro-cli: cannot start the simulated receiver: %1\n")
                              .arg(QString::fromStdString(demo->error())));
            return dz::exitStatus::kFailed;
        }
        link.device = dz::Endpoint{demo->host(), demo->port()};
    } else if (request.device) {
        link.device = *request.device;
    }

    dz::CliConsole console;
    console.out = [](const QString& text) { write(stdout, text); };
    console.err = [](const QString& text) { write(stderr, text); };
    console.catchInterrupts = true;
    // If the terminal width is zero or less, the console keeps its default width.
    if (const int columns = dz::terminalColumns(stderr); columns > 0) {
        console.width = columns;
    }
    // Quiet wins. Otherwise a bar is drawn only when stderr is a terminal, and plain lines are
    // written when it goes to a file or a pipe.
    console.progress = request.quiet            ? dz::Progress::Style::Silent
                       : dz::isTerminal(stderr) ? dz::Progress::Style::Bar
                                                : dz::Progress::Style::Lines;
    const int status = dz::runCliCommand(request, link, console);
    // The simulated receiver is stopped only after the command has returned.
    if (demo) {
        demo->stop();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dizuro-cli: %s\n", e.what());
    }
    return dz::exitStatus::kFailed;
}
