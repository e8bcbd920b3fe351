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
#include <QVector>

#include <memory>
#include <vector>

class TListBoxRow;

// A vertical list of items. Items are light data (TListBoxItem); only the items on screen, the
// current one, one whose part someone asked for, and every item of a list of at most
// kAllRowsUpTo items are realized as row widgets (TListBoxRow),
// children of the viewport, and a row no longer needed goes once the event being handled is
// done. Paint, hit-testing and assistive technology see only the realized rows, and appending
// costs the same at any length. Where the rows lie is kept by TRowGeometry, where the keyboard
// is by TPartCursor.
//
// OnChange is raised whenever the selected item changes: by a click, by the keyboard (Up,
// Down, Home, End, Page Up, Page Down) or by SetItemIndex, and when the selected item is
// taken out of the list. Each of those but SetItemIndex goes through MakeCurrent: select,
// then scroll the item into view.
//
// The list keeps the keyboard focus for its items' parts too: within the current item, Right
// and Tab move a part cursor over the parts that take clicks, left to right, Left and
// Shift+Tab move it back to the item; Tab past the last part and Shift+Tab from the item
// leave the list. Space, Return and Enter on a part click it (Click(), the route a pointer
// takes; once for a held key), Escape puts the cursor back on the item. A new current item, or a current item that
// leaves the screen or the list, takes the cursor back to the item (or to the list).
// Assistive technology is told where the keyboard is (a Focus event for the part, the item or
// the list), of selection changes, and of rows that are realized or go.
class TListBox : public QAbstractScrollArea, public TAlignedWidget, public TTabOrdered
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
    void RemoveObject(TListBoxItem *item);
    // Scrolls as little as needed for the item at index to be fully visible.
    void ScrollToItem(int index);
    // The items on screen now, top to bottom.
    QVector<TListBoxItem *> ItemsOnScreen() const { return FOnScreen; }
    // The realized rows, in list order: the items on screen, the current one, and those whose
    // parts were asked for in the event being handled.
    std::vector<TListBoxRow *> RealizedRows() const;
    // The row whose coming assistive technology is being told of, while it is; null otherwise.
    const TListBoxRow *RowBeingAnnounced() const { return FRowBeingAnnounced; }
    // Where the keyboard is.
    const TPartCursor &PartCursor() const { return FCursor; }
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
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    // DisableFocusEffect: the frame around the list is drawn the same with and without the
    // focus. The current item's focus mark stays: it is how the keyboard shows its place.
    void initStyleOption(QStyleOptionFrame *option) const override;

private:
    // What items ask of their list.
    friend class TListBoxItem;
    friend class TListBoxRow;
    // What the items the list owns are children of: not the list itself, whose children Qt
    // walks on every paint of what lies under it.
    QObject *ItemOwner() const { return FItemOwner; }
    // Item Parent := list: appends the item after the last one and shows it if in view.
    void Append(TListBoxItem *item);
    // The item is being destroyed: the list lets go of it.
    void ForgetItem(TListBoxItem *item);
    // The item's height changed: the items below it move.
    void ItemHeightChanged(TListBoxItem *item);
    // A press on the item: the list takes the focus and selects it.
    void ItemPressed(TListBoxItem *item);
    // Zero-based position of an item of this list.
    int IndexOf(const TListBoxItem *item) const;

    // Takes the item out of the list's rows and selection and off the screen.
    void Take(TListBoxItem *item);
    // The row of item, made if it has none; the rows not needed are dropped later.
    TListBoxRow *Realize(TListBoxItem *item);
    void Unrealize(TListBoxRow *row);
    void DropRowsLater();
    void DropRows();
    // The selection moved: the rows repaint, assistive technology hears of it, OnChange.
    void SelectionMoved(TListBoxItem *previous);
    void UpdateScrollRange();
    // Shows and places the items in view and hides every other row.
    void UpdateItemsOnScreen();
    // Shows and places the rows of the items in view, each shift away from its place in the
    // viewport (where it is before a scroll by -shift). After a scroll, the rows of items that
    // left the view stay shown, out of the viewport's clip (HideItemsLeft, given the items on
    // screen before, hides only the one under the pointer). Returns the rows it showed.
    QVector<TListBoxRow *> PlaceItemsOnScreen(const QPoint &shift);
    void HideItemsLeft(const QVector<TListBoxItem *> &before);
    // Where the row at index lies in the widget that holds the rows.
    QRect RowRect(int index) const;
    // Places the widget that holds the rows for the view, shiftY away from where it belongs
    // (where it is before a scroll by -shiftY).
    void PlaceContent(int shiftY);
    // Moves the part cursor by step over the current item's clickable parts (-1 is the item
    // itself); false when it would leave them.
    bool MovePartCursor(int step);
    // Tells assistive technology what the keyboard is on, if the list has the focus.
    void NotifyFocusedChild();
    // The frame that marks a focused list with no current item.
    void UpdateFocusFrame();
    // A part cursor on an item that went off screen goes back to the item.
    void KeepPartCursorOnScreen();
    // Tells assistive technology about the row of item, if it has one.
    void NotifyRow(TListBoxItem *item, QAccessible::Event event);

    std::vector<TListBoxItem *> FItems;
    // Per row, kept beside the items so that moving rows never touches the items themselves
    // (at 20 000 items, visiting them was most of a removal).
    TRowGeometry FRows;
    // Items before this one carry their current index; after a removal, the rest are numbered
    // again only when someone asks for one of them.
    mutable int FNumberedUpTo = 0;
    QVector<TListBoxItem *> FOnScreen;
    std::unique_ptr<TRowRealization> FRealization;

    TPartCursor FCursor;
    TPointerRecheck FPointer;
    // The row last told to assistive technology as selected.
    QPointer<TListBoxRow> FAnnouncedRow;
    const TListBoxRow *FRowBeingAnnounced = nullptr;
    bool FDisableFocusEffect = false;
    bool FDropPending = false;
    QWidget *FFocusFrame = nullptr;
    QObject *FItemOwner = nullptr;

};
