#pragma once

#include "FrameworkTypes.h"
#include "TAlignedLayout.h"
#include "TListBoxItem.h"
#include "TRowGeometry.h"

#include <QAbstractScrollArea>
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
class TListBox : public QAbstractScrollArea, public TAlignedWidget, public TItemList
{
    Q_OBJECT
    Q_PROPERTY(Framework::TAlignLayout Align READ Align WRITE SetAlign)
    Q_PROPERTY(QMarginsF Margins READ Margins WRITE SetMargins)
    Q_PROPERTY(QPointF Position READ Position WRITE SetPosition)
    Q_PROPERTY(QSizeF Size READ Size WRITE SetSize)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
    Q_PROPERTY(bool DisableFocusEffect READ DisableFocusEffect WRITE SetDisableFocusEffect)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Count READ Count)

public:
    explicit TListBox(QWidget *parent = nullptr);
    ~TListBox() override;

    // Align, Margins, Position and Size come from TAlignedWidget.
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order) { FTabOrder = order; }
    bool DisableFocusEffect() const { return FDisableFocusEffect; }
    void SetDisableFocusEffect(bool disable) { FDisableFocusEffect = disable; }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString &hint) { setToolTip(hint); }

    int Count() const { return int(FItems.size()); }
    TListBoxItem *ItemByIndex(int index) const;
    // The selected item, or null.
    TListBoxItem *Selected() const override;
    // Zero-based index of the selected item, -1 when none is selected.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    // Takes the item out of the list and off the screen without destroying it; the list keeps
    // owning it until the list itself is released, hidden in a holder that is never shown.
    void RemoveObject(TListBoxItem *item) override;
    // Scrolls as little as needed for the item at index to be fully visible.
    void ScrollToItem(int index);
    // The items on screen now, top to bottom.
    QVector<TListBoxItem *> ItemsOnScreen() const { return FOnScreen; }

    // What items ask of their list (TItemList).
    TListBox *AsListBox() override { return this; }
    QWidget *ContainerForNewItem() override;
    void Append(TListBoxItem *item) override;
    void ForgetItem(TListBoxItem *item) override;
    void ItemHeightChanged(TListBoxItem *item) override;
    void ItemPressed(TListBoxItem *item) override;
    bool HasFocus() const override { return hasFocus(); }
    int IndexOf(const TListBoxItem *item) const override;

Q_SIGNALS:
    void OnChange(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // DisableFocusEffect: the frame around the list is drawn the same with and without the
    // focus. The current item's focus mark stays: it is how the keyboard shows its place.
    void initStyleOption(QStyleOptionFrame *option) const override;

private:
    // Takes the item out of the list's rows and selection and off the screen; a kept item goes
    // to the holder of removed items, one being destroyed is left where it is.
    void Take(TListBoxItem *item, bool keep);
    void UpdateScrollRange();
    void UpdateItemsOnScreen();
    // Qt sends no Enter or Leave when items move under a pointer that rests: after a move,
    // the window is told once where the pointer is, as if it had moved there.
    void FollowPointerLater();
    void FollowPointer();
    QRect ItemRectInViewport(int index) const;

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
    int FTabOrder = 0;
    bool FDisableFocusEffect = false;
    bool FFollowPending = false;
};
