// dizuro-screenshots: the window's three pages against the simulated receiver, as the
// pictures that the metainfo lists and software centres show.
//   dizuro-screenshots DIR      writes update.png, display-copy.png and memory-slots.png
// scripts/screenshots runs it on a virtual display and puts the pictures in data/screenshots.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <QWindow>

#include <cstdio>

#include "SimReceiver.h"
#include "app/AppConfig.h"
#include "app/AppIcon.h"
#include "app/AppIdentity.h"
#include "app/TFMain.h"
#include "scan/ScanPage.h"
#include "slots/SlotsPage.h"
#include "ui/AppStyle.h"
#include "ui/Dialogs.h"
#include "update/UpdatePage.h"

namespace {

// Chooses the update file a user would, and keeps every box to itself: a box would
// stand in front of the page in the picture.
class StagedDialogs final : public dz::Dialogs {
public:
    QStringList shown;

    void information(const QString& text) override { shown << text; }
    bool confirm(const QString&, dz::DefaultAnswer) override { return false; }
    bool openFile(dz::FileDialogSettings& dialog) override
    {
        dialog.FileName = QDir::temp().filePath(QStringLiteral("Dizuro_V107.KPF"));
        return true;
    }
    bool saveFile(dz::FileDialogSettings&) override { return false; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
};

bool fail(const char* what)
{
    std::fprintf(stderr, "dizuro-screenshots: %s\n", what);
    return false;
}

// Every event that is due, until the window has been drawn on the display.
void settle(QWidget& window)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
}

bool shoot(dz::TFMain& window, QWidget* page, const QDir& dir, const char* name)
{
    window.PC_main->setCurrentWidget(page);
    settle(window);
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path, "PNG")) {
        return fail("cannot write a picture");
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool run(const QDir& dir)
{
    dzsim::SimReceiver receiver;
    if (!receiver.start("127.0.0.1", 0)) {
        return fail(receiver.error().c_str());
    }
    dz::AppConfig config;
    config.link.device = dz::Endpoint{receiver.host(), receiver.port()};
    StagedDialogs dialogs;
    dz::TFMain window(config, dialogs);
    window.FormCreate();
    window.show();
    settle(window);
    if (!window.TS_Download->GB_Download->isEnabled()) {
        return fail("the receiver's software was not found at start");
    }

    window.TS_Download->RB_Pocket->click();
    window.MI_OeffnenClick();
    if (!shoot(window, window.TS_Download, dir, "update.png")) {
        return false;
    }

    window.PC_main->setCurrentWidget(window.TS_Dispcpy);
    window.TS_Dispcpy->B_DispcpyClick();
    if (dialogs.shown != QStringList{QStringLiteral("All data received!")}) {
        return fail("the scan did not complete");
    }
    if (!shoot(window, window.TS_Dispcpy, dir, "display-copy.png")) {
        return false;
    }

    window.PC_main->setCurrentWidget(window.TS_Speicher);
    window.TS_Speicher->B_LadenClick();
    if (dialogs.shown.size() != 1 || !window.TS_Speicher->store().complete()) {
        return fail("the memory slots were not read");
    }
    if (!shoot(window, window.TS_Speicher, dir, "memory-slots.png")) {
        return false;
    }
    window.close();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    dz::setAppIdentity();
    QApplication::setWindowIcon(dz::appIcon());
    dz::applyAppStyle(app);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dizuro-screenshots DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        fail("cannot make the folder");
        return 1;
    }
    return run(dir) ? 0 : 1;
}
