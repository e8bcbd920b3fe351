#pragma once

#include "FrameworkTypes.h"

#include <QMarginsF>
#include <QRectF>
#include <QVector>

// One child as the alignment engine sees it: its alignment, its outer margins, its design rect
// (position and size in the parent's coordinates) and whether it takes part at all.
struct TAlignInput {
    TAlignLayout Align = TAlignLayout::None;
    QMarginsF Margins;
    QRectF Rect;
    bool Visible = true;
};

// Places children inside Area and returns one rect per child, in Area's coordinate system.
// Edges are taken in this order: MostTop/MostBottom/MostLeft/MostRight, then Top/Bottom, then
// Left/Right, then the centred and filling kinds share what is left. Within one kind, Top and
// Left children are taken in the order of their design position (nearest the edge first),
// Bottom and Right ones from the far edge; ties keep the input order. Children that are not
// visible, or aligned None, keep their design rect.
QVector<QRectF> AlignRects(const QRectF &Area, const QVector<TAlignInput> &Children);
