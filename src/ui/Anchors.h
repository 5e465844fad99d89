#pragma once
// Where a control goes when the window is larger than its first size. The pages are laid
// out in pixels for that size; a control follows the page's right or bottom edge only
// where it is anchored to it, as the layout's controls were drawn to behave.

#include <QRect>
#include <QSize>

namespace dz {

// `laidOut` as placed at the first size, with the page now `grown` larger. An edge in
// `edges` keeps its distance to the page's same edge: with left and right (top and
// bottom) both the control stretches, with right (bottom) alone it moves. Left and top
// always stay; a stretched control never gets a negative size.
QRect anchoredGeometry(const QRect& laidOut, Qt::Edges edges, QSize grown);

}  // namespace dz
