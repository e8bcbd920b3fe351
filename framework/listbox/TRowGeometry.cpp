#include "TRowGeometry.h"

#include <algorithm>

int TRowGeometry::Top(int index) const
{
    while (FPlacedUpTo <= index)
        PlaceNext();
    return FOffsets[size_t(index)];
}

void TRowGeometry::PlaceNext() const
{
    const int i = FPlacedUpTo;
    FOffsets[size_t(i)] = i > 0 ? FOffsets[size_t(i - 1)] + FHeights[size_t(i - 1)] : 0;
    ++FPlacedUpTo;
}

int TRowGeometry::IndexAt(int y) const
{
    // The last row whose top is at or above y: rows are placed on until one starts below y.
    while (FPlacedUpTo < Count() && (FPlacedUpTo == 0 || FOffsets[size_t(FPlacedUpTo - 1)] <= y))
        PlaceNext();
    const auto it = std::upper_bound(FOffsets.begin(), FOffsets.begin() + FPlacedUpTo, y);
    return int(it - FOffsets.begin()) - 1;
}

void TRowGeometry::Append(int height)
{
    const int top = FContentHeight;
    if (FPlacedUpTo == Count())
        ++FPlacedUpTo;
    FOffsets.push_back(top);
    FHeights.push_back(height);
    FContentHeight = top + height;
}

void TRowGeometry::Remove(int index)
{
    FContentHeight -= FHeights[size_t(index)];
    FHeights.erase(FHeights.begin() + index);
    // The tops from index on are placed again when next asked for: one fewer is enough.
    FOffsets.pop_back();
    FPlacedUpTo = std::min(FPlacedUpTo, index);
}

void TRowGeometry::SetHeight(int index, int height)
{
    FContentHeight += height - FHeights[size_t(index)];
    FHeights[size_t(index)] = height;
    FPlacedUpTo = std::min(FPlacedUpTo, index + 1);
}

int TRowGeometry::LastWhollyIn(int top, int bottom) const
{
    int found = -1;
    for (int i = std::max(0, IndexAt(top)); i < Count() && Top(i) < bottom; ++i)
        if (FHeights[size_t(i)] > 0 && Top(i) >= top && Top(i) + FHeights[size_t(i)] <= bottom)
            found = i;
    return found;
}

int TRowGeometry::FirstWhollyIn(int top, int bottom) const
{
    for (int i = std::max(0, IndexAt(top)); i < Count() && Top(i) < bottom; ++i)
        if (FHeights[size_t(i)] > 0 && Top(i) >= top && Top(i) + FHeights[size_t(i)] <= bottom)
            return i;
    return -1;
}

int TRowGeometry::NextShown(int index) const
{
    for (int i = index + 1; i < Count(); ++i)
        if (FHeights[size_t(i)] > 0)
            return i;
    return Count() - 1;
}

int TRowGeometry::PreviousShown(int index) const
{
    for (int i = index - 1; i >= 0; --i)
        if (FHeights[size_t(i)] > 0)
            return i;
    return 0;
}

int TRowGeometry::AtViewTop(int viewTop) const
{
    return std::max(0, IndexAt(viewTop));
}

int TRowGeometry::PageDown(int current, int viewTop, int viewHeight) const
{
    if (Count() == 0)
        return -1;
    const int inView = LastWhollyIn(viewTop, viewTop + viewHeight);
    if (current < 0)
        return inView >= 0 ? inView : AtViewTop(viewTop);
    if (current >= Count() - 1)
        return Count() - 1;
    if (inView > current)
        return inView;
    // A page on: the view as it would be with the current row at its top.
    const int top = Top(current);
    const int paged = LastWhollyIn(top, top + viewHeight);
    return paged > current ? paged : NextShown(current);
}

int TRowGeometry::PageUp(int current, int viewTop, int viewHeight) const
{
    if (Count() == 0)
        return -1;
    const int inView = FirstWhollyIn(viewTop, viewTop + viewHeight);
    if (current < 0)
        return inView >= 0 ? inView : AtViewTop(viewTop);
    if (current == 0)
        return 0;
    if (inView >= 0 && inView < current)
        return inView;
    // A page back: the view as it would be with the current row at its bottom.
    const int bottom = Top(current) + FHeights[size_t(current)];
    const int paged = FirstWhollyIn(bottom - viewHeight, bottom);
    return paged >= 0 && paged < current ? paged : PreviousShown(current);
}
