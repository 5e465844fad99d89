/*
 * Works out a control's geometry from its first placement and the page's growth, one axis at a
 * time. With both edges anchored the control stretches, with the far edge alone it shifts, and
 * otherwise it stays in place.
 */
#include "ui/Anchors.h"

#include <algorithm>

namespace dz {

QRect anchoredGeometry(const QRect& laidOut, Qt::Edges edges, QSize grown)
{
    QRect r = laidOut;
    if (edges.testFlag(Qt::RightEdge)) {
        if (edges.testFlag(Qt::LeftEdge)) {
            // The size is clamped at zero: a width of 100 with a growth of -150 gives 0, not -50.
            r.setWidth(std::max(0, r.width() + grown.width()));
        } else {
            // The control moves by the growth, so its distance to the right edge stays the same.
            r.translate(grown.width(), 0);
        }
    }
    if (edges.testFlag(Qt::BottomEdge)) {
        if (edges.testFlag(Qt::TopEdge)) {
            r.setHeight(std::max(0, r.height() + grown.height()));
        } else {
            r.translate(0, grown.height());
        }
    }
    return r;
}

}  // namespace dz
