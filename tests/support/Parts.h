#pragma once

// The item template's parts: their style names, where the template puts them in an item, and
// finding them by style name as the window's own code does. Tests and the benchmark (whose
// hand-built yardsticks copy the same rects) take them from here.

#include "TControl.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TListBoxRow.h"

#include <QRect>
#include <QString>

// Style names of the parts (Parts.cpp): defined once, in the library, rather than inline in
// every test that includes this header.
extern const QString kNamePart;       // the name band
extern const QString kLabelPart;      // "Click me!"
extern const QString kDiskettePart;
extern const QString kFolderPart;

// Geometry of an item made from the template, in the item's own coordinates: a text area
// inset by the margins, the name band across its top with the name label at its right end,
// and under the band a strip with a picture at each end and the label centred between them.
namespace ItemGeometry {
constexpr int kHeight = 100;
constexpr int kMarginX = 3;
constexpr int kMarginY = 1;
constexpr int kBandHeight = 50;
constexpr int kNameWidth = 257;
constexpr int kStripTop = kMarginY + kBandHeight;
constexpr int kStripHeight = kHeight - 2 * kMarginY - kBandHeight;
constexpr int kPictureWidth = 50;

constexpr QRect TextArea(int itemWidth)
{
    return QRect(kMarginX, kMarginY, itemWidth - 2 * kMarginX, kHeight - 2 * kMarginY);
}
constexpr QRect NameRect(int itemWidth)
{
    return QRect(itemWidth - kMarginX - kNameWidth, kMarginY, kNameWidth, kBandHeight);
}
constexpr QRect DisketteRect()
{
    return QRect(kMarginX, kStripTop, kPictureWidth, kStripHeight);
}
constexpr QRect FolderRect(int itemWidth)
{
    return QRect(itemWidth - kMarginX - kPictureWidth, kStripTop, kPictureWidth, kStripHeight);
}
} // namespace ItemGeometry

// The part of item with that style name, if it exists and is a T; null otherwise.
template <class T = TControl>
T *PartOf(const TListBoxItem *item, const QString &styleName)
{
    T *part = nullptr;
    item->FindStyleResource<T>(styleName, part);
    return part;
}

// The widget that shows item, realized for the asking (null for an item in no list).
inline TListBoxRow *RowOf(const TListBoxItem *item)
{
    return item ? item->RealizedRow() : nullptr;
}

// Whether item is on screen: realized, shown, and within the list's view (a row that left the
// view may stay shown out of the viewport's clip for a while).
inline bool IsShown(const TListBoxItem *item)
{
    const TListBoxRow *row = item ? item->Row() : nullptr;
    if (!row || !row->isVisible() || !item->ListBox())
        return false;
    const QWidget *viewport = item->ListBox()->viewport();
    const QRect where(row->mapTo(viewport, QPoint(0, 0)), row->size());
    return where.intersects(viewport->rect());
}
