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
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(104));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
