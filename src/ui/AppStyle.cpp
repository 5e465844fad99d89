/*
 * Puts the whole application on the Fusion style with a light slate palette and an 11-pixel
 * sans-serif font. A second function gives a disabled group of indicators its active colours back,
 * so it reads like an enabled one.
 */
#include "ui/AppStyle.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace dz {

bool applyAppStyle(QApplication& app)
{
    // QStyleFactory::create returns null when the style is not available; the application is then
    // left unchanged.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (fusion == nullptr) {
        return false;
    }
    app.setStyle(fusion);
    // The palette starts from the application's default, and only the roles set below change.
    QPalette p;
    const QColor face(226, 230, 236);  // light slate
    const QColor base(250, 251, 253);
    const QColor text(20, 24, 30);
    const QColor accent(70, 100, 140);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(238, 241, 245));
    p.setColor(QPalette::Button, QColor(232, 236, 241));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    // Disabled text of every kind becomes a middle grey, so disabled controls stand apart from
    // enabled ones.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    }
    app.setPalette(p);
    // Where the original face is missing, Liberation Sans has the widths the layout was made for.
    QFont font;
    // The families are tried in order: the first one installed is used.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    // A pixel size, not a point size, keeps the text in step with a layout placed in pixels,
    // whatever the screen's resolution.
    font.setPixelSize(11);
    app.setFont(font);
    return true;
}

void showAsIndicators(QWidget* group)
{
    QPalette p = group->palette();
    for (const auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base, QPalette::Button}) {
        // Copies each active colour into the disabled group, which undoes the grey from
        // applyAppStyle for this widget and its children.
        p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
    }
    group->setPalette(p);
}

}  // namespace dz
