/*
 * Keeps a keyboard position as an item and a part of it, where changing or losing the item also
 * drops the part.
 */
#include "TPartCursor.h"

void TPartCursor::SetItem(int item)
{
    if (item < -1)
        item = -1;
    if (item == FItem)
        return;
    FItem = item;
    FPart = -1;
}

bool TPartCursor::SetPart(int part, int partCount)
{
    if (FItem < 0)
        return false;
    FPart = part >= 0 && part < partCount ? part : -1;
    return true;
}

bool TPartCursor::Move(int step, int partCount)
{
    if (FItem < 0)
        return false;
    const int next = FPart + step;
    if (next < -1 || next >= partCount)
        return false;
    FPart = next;
    return true;
}

void TPartCursor::Removed(int index)
{
    if (FItem < 0 || index > FItem)
        return;
    if (index == FItem) {
        FItem = -1;
        FPart = -1;
        return;
    }
    // With the cursor on item 5, removing item 2 makes it item 4 and keeps its part.
    --FItem;
}

void TPartCursor::PartsChanged(int partCount)
{
    if (FPart >= partCount)
        FPart = -1;
}
