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
    // The row lets go of its item: kept spare when allowed and there is room, deleted once
    // control returns to the loop otherwise.
    void Unrealize(TListBoxRow *row, bool keep);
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
    std::vector<TListBoxRow *> FSpare;
};
