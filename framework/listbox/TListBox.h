#pragma once

#include "FrameworkTypes.h"
#include "TAlignedLayout.h"
#include "TListBoxItem.h"
#include "TPartCursor.h"
#include "TPointerRecheck.h"
#include "TRowGeometry.h"
#include "TRowRealization.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPointer>
#include <QTimer>
#include <QVarLengthArray>
#include <QVector>

#include <memory>
#include <vector>

class TListBoxRow;

// A vertical list of items. Items are light data (TListBoxItem), the whole truth of what they
// show: their texts, style data and the states of their parts. Rows (TListBoxRow) are widgets,
// children of the viewport, that show items: the list binds a row to an item, tells it what it
// shows of the list (selected, focused, the part with the keyboard), and unbinds it when the
// item no longer needs one, after which the row holds nothing of the item and is reused for
// another (spare, it still looks as it did, out of the view, and goes back first to the item it
// showed while that item is unchanged: TRowRealization). Which items have rows is decided in one place, UpdateRows, from ranges of items
// (RowRanges): the view and a screenful either side, the current item, every item whose part
// is held (found with FindStyleResource in the event being handled, or connected to), and
// every item of a list of at most kAllRowsUpTo items.
// Paint, hit-testing and assistive technology see only the items with rows, and appending
// costs the same at any length. Where the rows lie is kept by TRowGeometry, where the keyboard
// is by TPartCursor, the row widgets by TRowRealization.
//
// OnChange is raised whenever the selected item changes: by a click, by the keyboard (Up,
// Down, Home, End, Page Up, Page Down) or by SetItemIndex, and when the selected item is
// taken out of the list. Each of those but SetItemIndex goes through MakeCurrent: select,
// then scroll the item into view; but a pointer's press selects at once and brings its item
// wholly into view only once the double-click time has passed with no other press and no
// scroll meanwhile, so that nothing moves under the pointer between the presses of a double
// click or of quick clicks on rows the view cuts.
//
// On a touch screen a finger drags the list and flings it on (QScroller) and presses nothing;
// a tap, a finger lifted with the list unmoved, is a left click where it came down.
//
// The list keeps the keyboard focus for its items' parts too: within the current item, Right
// and Tab move a part cursor over the parts that take clicks, left to right, Left and
// Shift+Tab move it back to the item; Tab past the last part and Shift+Tab from the item
// leave the list. Space, Return and Enter on a part click it (Click(), the route a pointer
// takes; once for a held key), Escape puts the cursor back on the item. A new current item, or
// a current item that leaves the list, takes the cursor back to the item (or to the list); a
// current item scrolled out of view keeps it where it was. Assistive technology is told where
// the keyboard is (a Focus event for the part, the item or the list), of selection changes,
// and of rows that are made or go.
class TListBox : public QAbstractScrollArea, public TAlignedWidget, public TTabOrdered, public TItemList
{
    Q_OBJECT
    T_ALIGNED_WIDGET_PROPERTIES
    T_TAB_ORDER_PROPERTY
    Q_PROPERTY(bool DisableFocusEffect READ DisableFocusEffect WRITE SetDisableFocusEffect)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Count READ Count)

public:
    explicit TListBox(QWidget *parent = nullptr);
    ~TListBox() override;

    // Align, Margins, Position and Size come from TAlignedWidget, TabOrder from TTabOrdered.
    bool DisableFocusEffect() const { return FDisableFocusEffect; }
    void SetDisableFocusEffect(bool disable) { FDisableFocusEffect = disable; }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString &hint) { setToolTip(hint); }

    int Count() const { return int(FItems.size()); }
    // Up to this many items every item has a row, wherever the view is: a screen reader counts
    // the rows it is shown for the list's length and places an item among them, so a short
    // list is told right; past it, walking every row would make each key slow to be heard.
    static constexpr int kAllRowsUpTo = 10;
    TListBoxItem *ItemByIndex(int index) const;
    // The selected item, or null.
    TListBoxItem *Selected() const;
    // Zero-based index of the selected item, -1 when none is selected.
    int ItemIndex() const { return FCursor.Item(); }
    // Selects the item at index (anything out of range: none), without scrolling.
    void SetItemIndex(int index);
    // Selects the item at index and scrolls it into view: what keys, the pointer, assistive
    // technology and the part cursor do.
    void MakeCurrent(int index);
    // Takes the item out of the list and off the screen without destroying it; whoever owns it
    // keeps it (the list keeps the items it owns until the list itself is released).
    void RemoveObject(TListBoxItem *item) override;
    // Scrolls as little as needed for the item at index to be fully visible.
    void ScrollToItem(int index);
    // The items on screen now, top to bottom.
    QVector<TListBoxItem *> ItemsOnScreen() const { return FOnScreen; }
    // The rows, in list order: of the items RowRanges holds.
    std::vector<TListBoxRow *> RealizedRows() const;
    // The row whose coming assistive technology is being told of, while it is; null otherwise.
    const TListBoxRow *RowBeingAnnounced() const { return FRowBeingAnnounced; }
    // The clickable part of the current item that the keyboard is on; null when it is on the
    // item itself or there is no current item.
    TControl *FocusedPart() const;
    // Puts the keyboard on part, one of the current item's clickable parts, or on the item for
    // null (anything else counts as null). Scrolls the item into view.
    void SetFocusedPart(TControl *part);

Q_SIGNALS:
    void OnChange(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // A press on a row, or on a part of it that takes no press, makes its item current (and
    // brings it into view later: FPressScroll).
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    // A finger on a touch screen: see FTouch.
    bool viewportEvent(QEvent *event) override;
    // DisableFocusEffect: the frame around the list is drawn the same with and without the
    // focus. The current item's focus mark stays: it is how the keyboard shows its place.
    void initStyleOption(QStyleOptionFrame *option) const override;

private:
    // A run of item indexes, first to last.
    struct TIndexRange {
        int First;
        int Last;
    };

    // What items ask of their list (TItemList).
    TListBox *ListOf() override { return this; }
    // What the items the list owns are children of: not the list itself, whose children Qt
    // walks on every paint of what lies under it.
    QObject *ItemOwner() const override { return FItemOwner; }
    // Item Parent := list: appends the item after the last one and shows it if in view.
    void Append(TListBoxItem *item) override;
    // Zero-based position of an item of this list.
    int IndexOf(const TListBoxItem *item) const override;
    bool IsCurrent(const TListBoxItem *item) const override { return item && Selected() == item; }
    void ItemChanged(TListBoxItem *item, TChange change, const QString &key) override;
    TListBoxRow *Hold(const TListBoxItem *item) override;
    std::vector<TControl *> PartsOf(const TListBoxItem *item) override;
    const TStylePresentation *PresentationOf(const TListBoxItem *item) override;
    void ItemGone(TListBoxItem *item) override;

    // Takes the item out of the list's rows and selection and off the screen.
    void Take(TListBoxItem *item);
    // The items that have rows: the view and a screenful either side, the current item, and
    // the items whose parts are held. Each range is one more reason for a row.
    using TRanges = QVarLengthArray<TIndexRange, 8>;
    TRanges RowRanges() const;
    // Whether one of ranges holds index.
    static bool InRanges(const TRanges &ranges, int index);
    // The one place that decides which items have rows: every item of RowRanges gets one,
    // placed (the rows' widget shiftY away from where it belongs: where it is before a scroll by
    // -shiftY), every other row goes, and the rows of the items in view are shown (those
    // shown here are returned). A row that leaves the view stays shown, out of the viewport's
    // clip, while its item keeps a row: a scroll back shows it without showing it again.
    QVector<TListBoxRow *> UpdateRows(int shiftY = 0);
    // Whether item keeps its row out of the list's rows: one of its parts is held.
    bool HoldsRowOutside(const TListBoxItem *item) const;
    // A row out of view under the pointer is hidden, which takes the pointer's hover off its
    // parts at once.
    void HideRowsLeftUnderPointer();
    // The row of item, made for it.
    TListBoxRow *Realize(TListBoxItem *item, const QRect &rect);
    void Unrealize(TListBoxRow *row);
    // Held parts are let go once the event being handled is done.
    void ReleaseHolds();
    // Tells the row of item, if it has one, what it shows of the list.
    void TellRow(TListBoxItem *item);
    // The selection moved: the rows repaint, assistive technology hears of it, OnChange.
    void SelectionMoved(TListBoxItem *previous);
    void UpdateScrollRange();
    // The item at a point of the viewport; -1 where there is none.
    int ItemAt(const QPoint &point) const;
    // Where the row at index lies in the widget that holds the rows.
    QRect RowRect(int index) const;
    // Places the widget that holds the rows for the view, shiftY away from where it belongs;
    // true when every row must be placed again.
    bool PlaceContent(int shiftY);
    // Moves the part cursor by step over the current item's clickable parts (-1 is the item
    // itself); false when it would leave them.
    bool MovePartCursor(int step);
    // Tells assistive technology what the keyboard is on, if the list has the focus.
    void NotifyFocusedChild();
    // The frame that marks a focused list with no current item.
    void UpdateFocusFrame();

    std::vector<TListBoxItem *> FItems;
    // Per row, kept beside the items so that moving rows never touches the items themselves
    // (at 20 000 items, visiting them was most of a removal).
    TRowGeometry FRows;
    // Items before this one carry their current index; after a removal, the rest are numbered
    // again only when someone asks for one of them.
    mutable int FNumberedUpTo = 0;
    // Changes whenever rows may have to move: an item taken out or given another height, a new
    // width. A row placed since is where it belongs (a scroll moves no row in its widget).
    int FPlacement = 0;
    QVector<TListBoxItem *> FOnScreen;
    std::unique_ptr<TRowRealization> FRealization;
    // Items whose parts were found in the event being handled.
    std::vector<TListBoxItem *> FHeld;

    TPartCursor FCursor;
    TPointerRecheck FPointer;
    // Brings the item a press selected into view, unless the view moved meanwhile.
    QTimer FPressScroll;
    // A finger on a touch screen drags the list (QScroller) and presses nothing; one lifted
    // where it was put down, without the list having moved, is a click there (a tap).
    struct TTouch {
        bool Down = false;
        bool Moved = false; // the scroller dragged, or the touch stopped a fling
        QPoint At;          // where the finger came down, in the viewport
    } FTouch;
    // Sends a left click at a point of the viewport to what lies there, as a pointer's would go.
    void Tap(const QPoint &press, const QPoint &release);
    // The row last told to assistive technology as selected.
    QPointer<TListBoxRow> FAnnouncedRow;
    const TListBoxRow *FRowBeingAnnounced = nullptr;
    bool FDisableFocusEffect = false;
    bool FReleasePending = false;
    QWidget *FFocusFrame = nullptr;
    QObject *FItemOwner = nullptr;

};
