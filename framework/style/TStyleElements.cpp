/*
 * Draws the host's text for a template element, switching to the active colour while the host is
 * selected.
 */
#include "TStyleElements.h"

#include "TextDraw.h"

#include <QPainter>

void TActiveStyleTextObject::Paint(QPainter &painter, const QRectF &rect, const TStylePaintContext &context) const
{
    if (context.HostText.isEmpty())
        return;
    const int flags = TextFlagsFor(HorzTextAlign, WordWrap);
    // Saved so the pen change does not reach whatever is painted next.
    painter.save();
    if (context.Selected && ActiveTrigger == QLatin1String("Selected"))
        painter.setPen(ActiveColor);
    DrawText(painter, rect, flags, context.HostText);
    painter.restore();
}
