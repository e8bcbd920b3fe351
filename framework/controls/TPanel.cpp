#include "TPanel.h"

#include <QPainter>

TPanel::TPanel(QWidget *parent)
    : TControl(parent)
{
    // A panel is a surface: presses on its empty parts stop here.
    SetHitTest(true);
    new TAlignedLayout(this);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::Window).darker(104));
    // The one-pixel frame as four fills: the same pixels as an outline drawn with a pen, which
    // the raster engine strokes as a path at many times the cost (a button's every press and
    // release repaints the panel under it).
    const QColor frame = palette().color(QPalette::Mid);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), frame);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), frame);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), frame);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), frame);
}
