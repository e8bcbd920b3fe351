#pragma once

#include "FrameworkTypes.h"
#include "TAlignedLayout.h"
#include "TListBoxItem.h"
#include "TRowGeometry.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QVector>

#include <memory>
#include <vector>

class TItemContainers;

// A vertical list of items. Items are placed one under the other in the order they were
// appended; only those that intersect the visible area are shown and placed, so paint and
// hit-testing never see the rest, and appending costs the same at any length. Item widgets
// sit in a tree of containers that hold at most a fixed number of children each; that tree is
// the list's own business (TItemContainers, in TListBox.cpp).
//
// OnChange is raised whenever the selected item changes: by a click, by the keyboard (Up,
// Down, Home, End, Page Up, Page Down) or by SetItemIndex, and when the selected item is
// taken out of the list.
//
// The list keeps the keyboard focus for its items' parts too: within the current item, Right
// and Tab move a part cursor over the parts that take clicks, left to right, Left and
// Shift+Tab move it back to the item; Tab past the last part and Shift+Tab from the item
// leave the list. Space, Return and Enter on a part click it (Click(), the route a pointer
// takes; once for a held key), Escape puts the cursor back on the item. A new current item, or a current item that
// leaves the screen or the list, takes the cursor back to the item (or to the list).
// Assistive technology is told where the keyboard is (a Focus event for the part, the item or
// the list) and of items that come into the list or leave it.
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
    TListBoxItem *ItemByIndex(int index) const;
    // The selected item, or null.
    TListBoxItem *Selected() const;
    // Zero-based index of the selected item, -1 when none is selected.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    // Takes the item out of the list and off the screen without destroying it; the list keeps
    // owning it until the list itself is released, hidden in a holder that is never shown.
    void RemoveObject(TListBoxItem *item);
    // Scrolls as little as needed for the item at index to be fully visible.
    void ScrollToItem(int index);
    // The items on screen now, top to bottom.
    QVector<TListBoxItem *> ItemsOnScreen() const { return FOnScreen; }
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
    // The widget that a new item owned by the list starts in.
    QWidget *ContainerForNewItem();
    // Item Parent := list: appends the item after the last one and shows it if in view.
    void Append(TListBoxItem *item);
    // The item is being destroyed: the list lets go of it and leaves its widget where it is.
    void ForgetItem(TListBoxItem *item);
    // The item's height changed: the items below it move.
    void ItemHeightChanged(TListBoxItem *item);
    // A press on the item: the list takes the focus and selects it.
    void ItemPressed(TListBoxItem *item);
    // Zero-based position of an item of this list.
    int IndexOf(const TListBoxItem *item) const;

    // Takes the item out of the list's rows and selection and off the screen; a kept item goes
    // to the holder of removed items, one being destroyed is left where it is.
    void Take(TListBoxItem *item, bool keep);
    void UpdateScrollRange();
    // Shows and places the items in view and hides those that left it.
    void UpdateItemsOnScreen();
    // Shows and places the items in view, each shift away from its row in the viewport (where
    // it is before a scroll by -shift), and folds the containers no longer needed; the items
    // that left the view are hidden by HideItemsLeft, given the items on screen before.
    // Returns the items it showed.
    QVector<TListBoxItem *> PlaceItemsOnScreen(const QPoint &shift);
    void HideItemsLeft(const QVector<TListBoxItem *> &before);
    // Qt sends no Enter or Leave when items move under a pointer that rests: after a move,
    // the window is told once where the pointer is, as if it had moved there.
    void FollowPointerLater();
    void FollowPointer();
    QRect ItemRectInViewport(int index) const;
    // Moves the part cursor by step over the current item's clickable parts (-1 is the item
    // itself); false when it would leave them.
    bool MovePartCursor(int step);
    // Tells assistive technology what the keyboard is on, if the list has the focus.
    void NotifyFocusedChild();
    // The frame that marks a focused list with no current item.
    void UpdateFocusFrame();
    // A part cursor on an item that went off screen goes back to the item.
    void KeepPartCursorOnScreen();
    // The area of the leaf container that holds item at index, in viewport coordinates: from
    // the top of its first row down (see TItemContainers).
    QRect LeafArea(const QWidget *leaf, const TListBoxItem *item, int index) const;

    std::vector<TListBoxItem *> FItems;
    // Per row, kept beside the items so that moving rows never touches the items themselves
    // (at 20 000 items, visiting them was most of a removal).
    TRowGeometry FRows;
    // Items before this one carry their current index; after a removal, the rest are numbered
    // again only when someone asks for one of them.
    mutable int FNumberedUpTo = 0;
    std::unique_ptr<TItemContainers> FContainers;
    QVector<TListBoxItem *> FOnScreen;
    int FItemIndex = -1;
    bool FDisableFocusEffect = false;
    bool FFollowPending = false;
    QPointer<TControl> FFocusedPart;
    QWidget *FFocusFrame = nullptr;
};
