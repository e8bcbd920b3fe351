#pragma once

#include <QRect>

#include <cstddef>
#include <vector>

class QWidget;
class TListBoxItem;
class TListBoxRow;

// The row widgets of a list: the ones bound to items, and spare ones that wait, unbound, for
// the next item. They sit in one content widget in the viewport, which a scroll moves alone;
// it starts at Base() in content pixels and reaches far down, and moves on (the rows with it)
// only when the view comes near either of its ends. Which items get rows is the list's
// business (TListBox::UpdateRows); this keeps the widgets.
//
// A spare row stays where it was, shown out of the view, and is remembered with the item it
// showed last: as the edges of the rows kept around the view go back and forth under a
// scroll, the row that comes back to its item has its look and its place already, and is
// neither shown, placed nor written again. Another item takes a hidden spare row first; a
// shown one taken for an item far from the view is hidden, and bound while hidden, where its
// parts take their new values for less; spare rows near the view are not taken for other items
// while there is room for a new row; a spare row that the view reaches is hidden.
class TRowRealization
{
public:
    explicit TRowRealization(QWidget *viewport);
    ~TRowRealization(); // the rows go with it, now
    TRowRealization(const TRowRealization &) = delete;
    TRowRealization &operator=(const TRowRealization &) = delete;

    // A row bound to item at rect (content widget coordinates): a spare one when reuse is
    // allowed and there is one, a new one otherwise.
    TListBoxRow *Realize(TListBoxItem *item, const QRect &rect, bool reuse);
    // The row lets go of its item: kept spare when allowed (the oldest spare goes when there
    // are too many), remembered with the item if remember (an item of the list's), deleted
    // once control returns to the loop otherwise.
    void Unrealize(TListBoxRow *row, bool keep, bool remember);
    // Where spare rows are likely to be wanted back by their items (content widget
    // coordinates): around the view.
    void SetKeepArea(const QRect &area) { FKeepArea = area; }
    // The item is no longer the list's, or changed while it had no row: no spare row is
    // remembered with it (one that is shows it as it was when unbound, unchanged since).
    void Forget(const TListBoxItem *item);
    // Hides the spare rows that lie in area (content widget coordinates), or all of them.
    void HideSpares(const QRect &area);
    void HideSpares();
    // The bound rows, in the order they were bound.
    const std::vector<TListBoxRow *> &Rows() const { return FRows; }

    // The content widget's top, in content pixels.
    int Base() const { return FBase; }
    // Places the content widget for a view from viewTop, viewHeight high and width wide,
    // shiftY away from where it belongs; true when it started again at a new base (every row
    // must then be placed again).
    bool Place(int viewTop, int viewHeight, int width, int shiftY);

private:
    QWidget *FViewport;
    QWidget *FContent = nullptr;
    QRect FArea; // where the content widget belongs, made or not yet
    int FBase = 0;
    std::vector<TListBoxRow *> FRows;
    // Oldest first, each with the item it showed last (null: none, or one gone from the list).
    struct TSpare {
        TListBoxRow *Row;
        const TListBoxItem *LastItem;
    };
    std::vector<TSpare> FSpare;
    QRect FKeepArea;

    // Hidden, and deleted once control returns to the loop.
    static void Discard(TListBoxRow *row);
};
