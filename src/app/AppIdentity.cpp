#include "app/AppIdentity.h"

#include <QGuiApplication>

namespace dz {

void setAppIdentity()
{
    const QString id = QString::fromLatin1(kAppId);
    // X11's window class is the application's name; Wayland's app id is the desktop file's.
    QGuiApplication::setApplicationName(id);
    QGuiApplication::setDesktopFileName(id);
}

}  // namespace dz
