// One name for the program on the desktop: the menu entry's file name and its
// StartupWMClass, the metainfo's id and launchable, and what the program tells the
// window system (the window's class on X11, the app id on Wayland).

#include <QFile>
#include <QGuiApplication>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

#include "app/AppIdentity.h"
#include "support/QtPrinting.h"

namespace dztest {
namespace {

const QString kId = QString::fromLatin1(dz::kAppId);

// A key of the menu entry's group, as the desktop reads it.
QString desktopEntry(const QString& key)
{
    QFile file(QStringLiteral(DZ_DATA_DIR "/") + kId + QStringLiteral(".desktop"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
        } else if (inEntry && line.startsWith(key + QLatin1Char('='))) {
            return line.mid(key.size() + 1);
        }
    }
    return {};
}

// The metainfo as installed: the text of each element that `wanted` picks.
QStringList metainfo(const std::function<bool(const QXmlStreamReader&)>& wanted)
{
    QFile file(QStringLiteral(DZ_DATA_BUILD_DIR "/") + kId + QStringLiteral(".metainfo.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QXmlStreamReader xml(&file);
    QStringList out;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && wanted(xml)) {
            out << xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

TEST(AppIdentity, TheMenuEntryTheMetainfoAndTheProgramUseOneId)
{
    EXPECT_EQ(kId, QStringLiteral("org.kav.DizuroLink"));
    EXPECT_EQ(desktopEntry(QStringLiteral("StartupWMClass")), kId);
    EXPECT_EQ(desktopEntry(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0), QStringLiteral("dizuro-link"));

    EXPECT_EQ(metainfo([](const QXmlStreamReader& x) { return x.name() == QLatin1String("id"); }), QStringList{kId});
    EXPECT_EQ(metainfo([](const QXmlStreamReader& x) {
                  return x.name() == QLatin1String("launchable") &&
                         x.attributes().value(QLatin1String("type")) == QLatin1String("desktop-id");
              }),
              QStringList{kId + QStringLiteral(".desktop")});

    const QString name = QGuiApplication::applicationName();
    dz::setAppIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), kId);
    EXPECT_EQ(QGuiApplication::applicationName(), kId) << "X11's window class";
    QGuiApplication::setApplicationName(name);
}

}  // namespace
}  // namespace dztest
