#pragma once

// Parts of a templated item, found by style name as the window's own code finds them.

#include "TControl.h"
#include "TListBoxItem.h"

#include <QString>

// The part of item with that style name, if it exists and is a T; null otherwise.
template <class T = TControl>
T *PartOf(const TListBoxItem *item, const QString &styleName)
{
    T *part = nullptr;
    item->FindStyleResource<T>(styleName, part);
    return part;
}
