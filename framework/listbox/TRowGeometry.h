#pragma once

#include <cstddef>
#include <vector>

// Where the rows of a vertical list lie: one height per row, in list order, and the top of
// each row in content coordinates (pixels, the first row at 0). No widgets: the list keeps one
// beside its items and asks it where a row is, which row is at a height, and where a page key
// goes.
//
// A removal or a change of height moves every row after it; rows are placed again only as far
// as someone looks (the view, a key), so that a removal costs the same at any size. That is
// why the lookups are const but not free: they may place rows on the way.
class TRowGeometry
{
public:
    int Count() const { return int(FHeights.size()); }
    // The sum of every height, kept current on every change, placed rows or not.
    int ContentHeight() const { return FContentHeight; }
    int Height(int index) const { return FHeights[std::size_t(index)]; }
    // The top of the row at index, placing the rows before it first.
    int Top(int index) const;
    // The last row whose top is at or above y (rows of 0 px share their top with the row
    // after them, so a visible row wins over them); -1 for an empty list or y above row 0.
    int IndexAt(int y) const;

    void Append(int height);
    void Remove(int index);
    void SetHeight(int index, int height);

    // Where Page Down and Page Up go from the current row (-1: none) in a view of the content
    // from viewTop, viewHeight pixels high; -1 only for an empty list. Page Down goes to the last
    // row wholly in view or, if the current row is there or below, to the last row wholly in the
    // view paged on to start at the current row's top, and at least one row on. Rows of 0 px are
    // never a target while a row with a height lies that way; the last row ends the way. With no
    // current row it goes to the last row wholly in view (or the row at the view's top). Page Up
    // is the mirror image (first row; the view paged back to end at the current row's bottom).
    int PageDown(int current, int viewTop, int viewHeight) const;
    int PageUp(int current, int viewTop, int viewHeight) const;

private:
    void PlaceNext() const;
    // The last (or first) row with a height lying wholly within [top, bottom]; -1 when none.
    int LastWhollyIn(int top, int bottom) const;
    int FirstWhollyIn(int top, int bottom) const;
    // The nearest row with a height after (before) index; the last (first) row when none.
    int NextShown(int index) const;
    int PreviousShown(int index) const;
    // With no current row: the row at the top of the view.
    int AtViewTop(int viewTop) const;

    mutable std::vector<int> FOffsets; // top of each row in content coordinates, before FPlacedUpTo
    std::vector<int> FHeights;
    mutable int FPlacedUpTo = 0;
    int FContentHeight = 0;
};
