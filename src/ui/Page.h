#pragma once
// A page of the main window's page control, and what every page is given.
// The File menu acts on the current page; a page without files ignores it.

#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <vector>

#include "link/DeviceLink.h"
#include "ui/Anchors.h"
#include "ui/Dialogs.h"

namespace dz {

struct PageContext {
    DeviceLink& link;
    Dialogs& dialogs;
    FileDialogSettings& OD_App;    // the shared open dialog
    FileDialogSettings& SD_Datei;  // the shared save dialog
};

class Page : public QWidget {
    Q_OBJECT
public:
    Page(PageContext context, const QString& objectName, QWidget* parent = nullptr) : QWidget(parent), m_ctx(context)
    {
        setObjectName(objectName);
    }

    // File > "&Open" and File > "&Save" while this page is the current one.
    virtual void fileOpen() {}
    virtual void fileSave() {}
    // The link is free for an operation, or held by one: controls that would start
    // an exchange are enabled only while it is free.
    virtual void setLinkFree(bool) {}

    // The window is `grown` larger than its first size: the anchored controls follow.
    void growBy(QSize grown)
    {
        for (const Anchored& a : m_anchored) {
            if (a.control) {
                a.control->setGeometry(anchoredGeometry(a.laidOut, a.edges, grown));
            }
        }
    }

protected:
    // From now on `controls`, as they are laid out now, follow the page's `edges` (see anchoredGeometry).
    void anchor(std::initializer_list<QWidget*> controls, Qt::Edges edges)
    {
        for (QWidget* c : controls) {
            m_anchored.push_back({c, c->geometry(), edges});
        }
    }

    PageContext m_ctx;

private:
    struct Anchored {
        QPointer<QWidget> control;
        QRect laidOut;
        Qt::Edges edges;
    };
    std::vector<Anchored> m_anchored;
};

}  // namespace dz
