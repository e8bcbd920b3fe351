#include "TStyleElements.h"

#include <QPainter>

void TActiveStyleTextObject::Paint(QPainter &painter, const QRectF &rect, const TStylePaintContext &context) const
{
    if (context.HostText.isEmpty())
        return;
    int flags = Qt::AlignVCenter | (WordWrap ? Qt::TextWordWrap : 0);
    switch (HorzTextAlign) {
    case TTextAlign::Leading: flags |= Qt::AlignLeading; break;
    case TTextAlign::Center: flags |= Qt::AlignHCenter; break;
    case TTextAlign::Trailing: flags |= Qt::AlignTrailing; break;
    }
    painter.save();
    if (context.Selected && ActiveTrigger == QLatin1String("Selected"))
        painter.setPen(ActiveColor);
    painter.drawText(rect, flags, context.HostText);
    painter.restore();
}
