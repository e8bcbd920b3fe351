#pragma once

#include "FrameworkTypes.h"

#include <QAbstractScrollArea>
#include <QVector>

#include <vector>

class TListBoxItem;

// A vertical list of items. Items are placed one under the other in the order they were
// appended; only those that intersect the visible area are shown and placed, so paint and
// hit-testing never see the rest, and appending costs the same at any length. Item widgets
// sit in a tree of containers that hold at most a fixed number of children each.
//
// OnChange is raised whenever the selected item changes: by a click, by the keyboard (Up,
// Down, Home, End, Page Up, Page Down) or by SetItemIndex, and when the selected item is
// taken out of the list.
class TListBox : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(Fw::TAlignLayout Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool DisableFocusEffect READ DisableFocusEffect WRITE SetDisableFocusEffect)
    Q_PROPERTY(QString DefaultItemStyle READ DefaultItemStyle WRITE SetDefaultItemStyle)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Count READ Count)

public:
    explicit TListBox(QWidget *parent = nullptr);
    ~TListBox() override;

    TAlignLayout Align() const { return FAlign; }
    void SetAlign(TAlignLayout align) { FAlign = align; }
    bool DisableFocusEffect() const { return FDisableFocusEffect; }
    void SetDisableFocusEffect(bool disable) { FDisableFocusEffect = disable; }
    QString DefaultItemStyle() const { return FDefaultItemStyle; }
    void SetDefaultItemStyle(const QString &name) { FDefaultItemStyle = name; }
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
    // owning it until the list itself is released.
    void RemoveObject(TListBoxItem *item);
    // Scrolls as little as needed for the item at index to be fully visible.
    void ScrollToItem(int index);
    // The items that are shown now, top to bottom.
    QVector<TListBoxItem *> ShownItems() const;

Q_SIGNALS:
    void OnChange(QObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class TListBoxItem;
    QWidget *NewItemSlot();
    void AppendItem(TListBoxItem *item);
    void ItemHeightChanged(TListBoxItem *item);
    void ItemPressed(TListBoxItem *item);
    void Renumber(int from);
    void UpdateScrollRange();
    void UpdateShownItems();
    int IndexAt(int y) const;

    std::vector<TListBoxItem *> FItems;
    std::vector<int> FOffsets;          // top of each item in content coordinates
    std::vector<QWidget *> FSlotChain;  // containers that take the next new item, leaf first
    QVector<TListBoxItem *> FShown;
    QVector<QWidget *> FShownContainers;
    QString FDefaultItemStyle;
    int FItemIndex = -1;
    int FContentHeight = 0;
    TAlignLayout FAlign = TAlignLayout::None;
    bool FDisableFocusEffect = false;
};
