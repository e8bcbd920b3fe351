#include "TListBox.h"

#include "TDialogs.h"
#include "TListBoxRow.h"
#include "TListWidgets.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QWindow>

#include <algorithm>
#include <optional>



TListBox::TListBox(QWidget *parent)
    : QAbstractScrollArea(parent)
    , TAlignedWidget(this)
    , FPointer(viewport())
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new TListScrollBar(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    FFocusFrame = new TListFocusFrame(this);
    FItemOwner = new QObject(this);
    FItemOwner->setObjectName(QStringLiteral("items"));
    FRealization = std::make_unique<TRowRealization>(viewport());
}

TListBox::~TListBox()
{
    // The rows go first, while their items are still here; the items, children of the list
    // like any it owns, go after this part of the list: let them know.
    FRealization.reset();
    for (TListBoxItem *item : FItems)
        item->FList = nullptr;
    FItems.clear();
}

TListBoxItem *TListBox::ItemByIndex(int index) const
{
    return index >= 0 && index < Count() ? FItems[size_t(index)] : nullptr;
}

TListBoxItem *TListBox::Selected() const
{
    return ItemByIndex(FCursor.Item());
}

std::vector<TListBoxRow *> TListBox::RealizedRows() const
{
    std::vector<TListBoxRow *> rows;
    for (TListBoxRow *row : FRealization->Rows())
        if (row->Item()->ListBox() == this)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end(),
              [](const TListBoxRow *a, const TListBoxRow *b) { return a->Item()->Index() < b->Item()->Index(); });
    return rows;
}

void TListBox::SetItemIndex(int index)
{
    if (index < -1 || index >= Count())
        index = -1;
    if (index == FCursor.Item())
        return;
    TListBoxItem *previous = Selected();
    FCursor.SetItem(index);
    // The current item is always realized: the keyboard, its focus mark and assistive
    // technology all reach it through its row.
    if (TListBoxItem *current = Selected())
        Realize(current);
    SelectionMoved(previous);
}

void TListBox::MakeCurrent(int index)
{
    // Selected first: the new current item, coming into view, is then repainted with the strip
    // the scroll exposes instead of in a second pass of its own.
    SetItemIndex(index);
    ScrollToItem(FCursor.Item());
}

void TListBox::SelectionMoved(TListBoxItem *previous)
{
    if (previous && previous->FRow)
        previous->FRow->SelectionChanged();
    TListBoxItem *current = Selected();
    if (current && current->FRow)
        current->FRow->SelectionChanged();
    UpdateFocusFrame();
    Q_EMIT OnChange(this);
    // The handler may have changed the selection again: what is told is where it is now.
    // Qt 6.4's AT-SPI bridge drops a state change of "selected"; the SelectionRemove and
    // Selection events reach the reader. Rows not realized are told nothing.
    if (!QAccessible::isActive())
        return;
    TListBoxRow *previousRow = FAnnouncedRow;
    current = Selected();
    TListBoxRow *currentRow = current ? current->FRow : nullptr;
    if (previousRow == currentRow)
        return;
    FAnnouncedRow = currentRow;
    QAccessible::State selected;
    selected.selected = true;
    if (previousRow) {
        QAccessibleStateChangeEvent change(previousRow, selected);
        QAccessible::updateAccessibility(&change);
        QAccessibleEvent removed(previousRow, QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&removed);
    }
    if (!currentRow)
        return;
    QAccessibleStateChangeEvent change(currentRow, selected);
    QAccessible::updateAccessibility(&change);
    QAccessibleEvent selection(currentRow, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    if (hasFocus()) {
        QAccessibleEvent focus(currentRow, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void TListBox::Append(TListBoxItem *item)
{
    if (!item || item->FList == this)
        return;
    if (item->FList)
        item->FList->RemoveObject(item);
    const int top = FRows.ContentHeight();
    item->FList = this;
    item->FIndex = Count();
    if (FNumberedUpTo == Count())
        ++FNumberedUpTo;
    FItems.push_back(item);
    FRows.Append(int(item->Height()));
    UpdateScrollRange();
    const int viewTop = verticalScrollBar()->value();
    if (top < viewTop + viewport()->height() && FRows.ContentHeight() > viewTop)
        UpdateItemsOnScreen();
    if (Count() <= kAllRowsUpTo)
        Realize(item);
}

void TListBox::RemoveObject(TListBoxItem *item)
{
    if (item && item->FList == this)
        Take(item);
}

void TListBox::ForgetItem(TListBoxItem *item)
{
    if (item && item->FList == this)
        Take(item);
}

void TListBox::Take(TListBoxItem *item)
{
    const int index = IndexOf(item);
    TListBoxItem *previous = Selected();
    const bool selectionLost = previous == item;
    if (TListBoxRow *row = item->FRow)
        Unrealize(row);
    FItems.erase(FItems.begin() + index);
    FRows.Remove(index);
    FNumberedUpTo = std::min(FNumberedUpTo, index);
    FCursor.Removed(index);
    item->FList = nullptr;
    item->FIndex = -1;
    FOnScreen.removeOne(item);
    UpdateScrollRange();
    UpdateItemsOnScreen();
    if (Count() <= kAllRowsUpTo)
        for (TListBoxItem *rest : FItems)
            Realize(rest);
    // Before OnChange, whose handler may put the item back into the list.
    if (selectionLost) {
        NotifyFocusedChild();
        SelectionMoved(nullptr);
    }
}

TListBoxRow *TListBox::Realize(TListBoxItem *item)
{
    if (item->FRow)
        return item->FRow;
    // A removed item of the list's own is realized too (its parts can still be asked for),
    // hidden and in no row.
    const QRect rect = item->FList == this ? RowRect(IndexOf(item))
                                           : QRect(0, 0, viewport()->width(), int(item->Height()));
    // While assistive technology listens, rows are not reused: a reader keeps what it learnt
    // of an object, and a row shown again for another item would be the old one to it.
    TListBoxRow *row = FRealization->Realize(item, rect, !QAccessible::isActive());
    DropRowsLater();
    if (QAccessible::isActive()) {
        FRowBeingAnnounced = row;
        QAccessibleEvent created(row, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
        FRowBeingAnnounced = nullptr;
    }
    return row;
}

void TListBox::Unrealize(TListBoxRow *row)
{
    // Told while the row is still one of the list's: that is where it leaves from.
    if (QAccessible::isActive()) {
        QAccessibleEvent gone(row, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
    }
    FRealization->Unrealize(row, !QAccessible::isActive());
}

void TListBox::DropRowsLater()
{
    if (FDropPending)
        return;
    FDropPending = true;
    QMetaObject::invokeMethod(this, &TListBox::DropRows, Qt::QueuedConnection);
}

void TListBox::DropRows()
{
    FDropPending = false;
    // Rows within a screenful of the view stay: a scroll back, or the next key, shows them
    // as they are. The rest go, but for the current item's, and none while the list is short.
    int first = Count();
    int last = -1;
    for (TListBoxItem *item : std::as_const(FOnScreen)) {
        first = std::min(first, item->FIndex);
        last = std::max(last, item->FIndex);
    }
    const int near = std::max(1, int(FOnScreen.size()));
    const TListBoxItem *current = Selected();
    const std::vector<TListBoxRow *> rows = FRealization->Rows();
    for (size_t i = rows.size(); i-- > 0;) {
        TListBoxRow *row = rows[i];
        const TListBoxItem *item = row->Item();
        if (item == current || FOnScreen.contains(item))
            continue;
        const int index = item->FList == this ? IndexOf(item) : -1;
        if (index >= 0 && Count() <= kAllRowsUpTo)
            continue;
        if (index < 0 || index < first - near || index > last + near)
            Unrealize(row);
    }
}

void TListBox::ItemHeightChanged(TListBoxItem *item)
{
    if (item->FList != this)
        return;
    const int index = IndexOf(item);
    FRows.SetHeight(index, int(item->Height()));
    UpdateScrollRange();
    // An item below the view moves nothing on screen: new items take their height there.
    if (FRows.Top(index) < verticalScrollBar()->value() + viewport()->height())
        UpdateItemsOnScreen();
    else if (item->FRow)
        item->FRow->setGeometry(RowRect(index));
}

int TListBox::IndexOf(const TListBoxItem *item) const
{
    // The selected item and the items on screen (numbered as they are placed) are the ones
    // asked about: a press, a removal.
    for (const int known : {item->FIndex, FCursor.Item()})
        if (known >= 0 && known < Count() && FItems[size_t(known)] == item)
            return known;
    // Every item before FNumberedUpTo passed the check above, so this one lies after it.
    for (int i = FNumberedUpTo; i < Count(); ++i) {
        FItems[size_t(i)]->FIndex = i;
        FNumberedUpTo = i + 1;
        if (FItems[size_t(i)] == item)
            return i;
    }
    return -1;
}

void TListBox::ItemPressed(TListBoxItem *item)
{
    setFocus(Qt::MouseFocusReason);
    MakeCurrent(item->Index());
}

void TListBox::ScrollToItem(int index)
{
    if (index < 0 || index >= Count())
        return;
    const int top = FRows.Top(index);
    const int bottom = top + FRows.Height(index);
    QScrollBar *bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(std::min(top, bottom - viewport()->height()));
}

TControl *TListBox::FocusedPart() const
{
    TListBoxItem *current = Selected();
    if (!FCursor.OnPart() || !current || !current->FRow)
        return nullptr;
    const std::vector<TControl *> parts = current->ClickableParts();
    return size_t(FCursor.Part()) < parts.size() ? parts[size_t(FCursor.Part())] : nullptr;
}

void TListBox::SetFocusedPart(TControl *part)
{
    TListBoxItem *current = Selected();
    if (!current)
        return;
    MakeCurrent(FCursor.Item());
    const std::vector<TControl *> parts = current->ClickableParts();
    const auto at = std::find(parts.begin(), parts.end(), part);
    const TPartCursor before = FCursor;
    FCursor.SetPart(at == parts.end() ? -1 : int(at - parts.begin()), int(parts.size()));
    if (FCursor == before)
        return;
    if (current->FRow)
        current->FRow->update();
    NotifyFocusedChild();
}

bool TListBox::MovePartCursor(int step)
{
    TListBoxItem *current = Selected();
    if (!current)
        return false;
    // A key for the current item shows it, as the arrow keys do.
    MakeCurrent(FCursor.Item());
    const int partCount = int(current->ClickableParts().size());
    FCursor.PartsChanged(partCount);
    if (!FCursor.Move(step, partCount))
        return false;
    if (current->FRow)
        current->FRow->update();
    NotifyFocusedChild();
    return true;
}

bool TListBox::focusNextPrevChild(bool next)
{
    // Tab walks the current item's parts before it leaves the list; Shift+Tab walks back to
    // the item first. Only the keyboard's own Tab gets here while the list has the focus.
    if (hasFocus() && MovePartCursor(next ? 1 : -1))
        return true;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TListBox::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
    if (plain) {
        switch (event->key()) {
        case Qt::Key_Right:
            MovePartCursor(1);
            event->accept();
            return;
        case Qt::Key_Left:
            MovePartCursor(-1);
            event->accept();
            return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (TControl *part = FocusedPart()) {
                event->accept();
                // A held key clicks once: its repeats would open the part's report again and
                // again (or answer the box it opened).
                if (event->isAutoRepeat())
                    return;
                // The route a pointer's click takes: the part's OnClick, the part as Sender.
                const TKeyInHand key(event->key());
                part->Click();
                return;
            }
            break;
        case Qt::Key_Escape:
            if (FocusedPart()) {
                event->accept();
                SetFocusedPart(nullptr);
                return;
            }
            break;
        default:
            break;
        }
    }
    if (Count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int last = Count() - 1;
    const int current = FCursor.Item();
    const int viewTop = verticalScrollBar()->value();
    const int viewHeight = viewport()->height();
    int next = current;
    switch (event->key()) {
    case Qt::Key_Up: next = current < 0 ? 0 : std::max(0, current - 1); break;
    case Qt::Key_Down: next = current < 0 ? 0 : std::min(last, current + 1); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = last; break;
    case Qt::Key_PageUp: next = FRows.PageUp(current, viewTop, viewHeight); break;
    case Qt::Key_PageDown: next = FRows.PageDown(current, viewTop, viewHeight); break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    MakeCurrent(next);
}


void TListBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (FFocusFrame->isVisible())
        FFocusFrame->setGeometry(viewport()->geometry());
    UpdateScrollRange();
    UpdateItemsOnScreen();
}

void TListBox::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    UpdateItemsOnScreen();
}

void TListBox::scrollContentsBy(int dx, int dy)
{
    // The pixels on screen and the rows move together; what comes into view is painted.
    // The rows that come into view are shown first, where they are before the move: outside
    // the view, so showing them asks for no paint of its own, and the move brings them into
    // the strip that the scroll repaints. Those that leave the view are hidden after it, once
    // they are out of sight.
    const QVector<TListBoxItem *> before = FOnScreen;
    const QVector<TListBoxRow *> shown = PlaceItemsOnScreen(QPoint(-dx, -dy));
    viewport()->scroll(dx, dy);
    // Qt asks for a later repaint of every widget it shows; what the new rows show of
    // themselves lies in the strip the scroll repaints, which would be painted twice.
    for (TListBoxRow *row : shown) {
        QCoreApplication::removePostedEvents(row, QEvent::UpdateLater);
        const QList<QWidget *> parts = row->findChildren<QWidget *>();
        for (QWidget *part : parts)
            QCoreApplication::removePostedEvents(part, QEvent::UpdateLater);
    }
    HideItemsLeft(before);
    KeepPartCursorOnScreen();
    FPointer.Later();
}

void TListBox::initStyleOption(QStyleOptionFrame *option) const
{
    QAbstractScrollArea::initStyleOption(option);
    if (FDisableFocusEffect)
        option->state &= ~QStyle::State_HasFocus;
}

void TListBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Tabbing into the list lands on the current item, and so does a click that brings the
    // focus from elsewhere: the keyboard had left the part it was on. The window coming back
    // (a message box closed) finds the keyboard where it was, on the part that opened the
    // box, or on the item a pointer's click focused.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
        FCursor.ToItem();
    if (TListBoxItem *current = Selected(); current && current->FRow)
        current->FRow->update();
    UpdateFocusFrame();
    // Qt tells assistive technology that the list has the focus once this returns; what the
    // keyboard is on inside the list is told after that, or the list's own event would hide it.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &TListBox::NotifyFocusedChild, Qt::QueuedConnection);
}

void TListBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (TListBoxItem *current = Selected(); current && current->FRow)
        current->FRow->update();
    UpdateFocusFrame();
}

void TListBox::NotifyFocusedChild()
{
    if (!QAccessible::isActive() || !hasFocus())
        return;
    QObject *target = FocusedPart();
    if (!target)
        if (TListBoxItem *current = Selected())
            target = current->FRow;
    if (!target)
        target = this;
    QAccessibleEvent focus(target, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void TListBox::UpdateFocusFrame()
{
    const bool show = hasFocus() && !Selected();
    if (show) {
        FFocusFrame->setGeometry(viewport()->geometry());
        FFocusFrame->raise();
    }
    FFocusFrame->setVisible(show);
}

void TListBox::KeepPartCursorOnScreen()
{
    if (FCursor.OnPart() && !FOnScreen.contains(Selected())) {
        FCursor.ToItem();
        NotifyFocusedChild();
    }
}

void TListBox::UpdateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int maximum = std::max(0, FRows.ContentHeight() - viewport()->height());
    bar->setPageStep(std::max(1, viewport()->height()));
    // A step of the wheel or an arrow of the bar is a row, as a list view of items of that
    // size steps (the first row's height; 20 px for a list with none).
    bar->setSingleStep(Count() > 0 && FRows.Height(0) > 0 ? FRows.Height(0) : 20);
    // The scroll area lays out its bars again at the next turn of the loop after every change
    // of the range, which cost a tenth of adding an item. Only a change that shows or hides
    // the bar, or moves the view, needs that.
    const bool keepsLayout = (bar->maximum() > 0) == (maximum > 0) && bar->value() <= maximum;
    const QSignalBlocker quiet(keepsLayout ? bar : nullptr);
    bar->setRange(0, maximum);
}

QRect TListBox::RowRect(int index) const
{
    return QRect(0, FRows.Top(index) - FRealization->Base(), viewport()->width(), FRows.Height(index));
}

void TListBox::PlaceContent(int shiftY)
{
    if (FRealization->Place(verticalScrollBar()->value(), viewport()->height(), viewport()->width(), shiftY))
        for (TListBoxRow *row : FRealization->Rows())
            if (row->Item()->ListBox() == this)
                row->setGeometry(RowRect(IndexOf(row->Item())));
}

void TListBox::UpdateItemsOnScreen()
{
    PlaceItemsOnScreen(QPoint());
    // Rows may have moved (a removal, a new height, a new width): every row off screen is
    // hidden, as one kept shown would now stand where it no longer belongs.
    bool hidden = false;
    for (TListBoxRow *row : FRealization->Rows())
        if (!row->isHidden() && !FOnScreen.contains(row->Item())) {
            row->hide();
            hidden = true;
        }
    if (hidden)
        DropRowsLater();
    KeepPartCursorOnScreen();
    FPointer.Later();
}

namespace {
// Whether the pointer is on row or one of its parts.
bool UnderPointer(const TListBoxRow *row)
{
    if (row->underMouse() || row->IsMouseOver())
        return true;
    if (const TStylePresentation *presentation = row->Presentation())
        for (const TControl *part : presentation->Controls())
            if (part->IsMouseOver())
                return true;
    return false;
}
} // namespace

void TListBox::HideItemsLeft(const QVector<TListBoxItem *> &before)
{
    // After a scroll, a row that left the view stays shown where it is, outside the viewport's
    // clip, which paints none of it: a scroll back (the next wheel notch, or key) brings it
    // into the strip it repaints without showing it again; a scroll moves no row within the
    // rows' widget. Rows further than a screenful go later. The row the pointer was on is
    // hidden, which takes the pointer's hover off its parts at once.
    bool left = false;
    for (TListBoxItem *item : before)
        if (item->FRow && item->FList == this && !FOnScreen.contains(item)) {
            if (UnderPointer(item->FRow))
                item->FRow->hide();
            left = true;
        }
    if (left)
        DropRowsLater();
}

QVector<TListBoxRow *> TListBox::PlaceItemsOnScreen(const QPoint &shift)
{
    const int viewTop = verticalScrollBar()->value();
    const int height = viewport()->height();

    PlaceContent(shift.y());
    QVector<TListBoxItem *> onScreen;
    QVector<TListBoxRow *> shown;
    for (int i = std::max(0, FRows.IndexAt(viewTop)); i < Count() && FRows.Top(i) < viewTop + height; ++i)
            if (FRows.Height(i) > 0) {
                TListBoxItem *item = FItems[size_t(i)];
                item->FIndex = i;
                onScreen.push_back(item);
                TListBoxRow *row = Realize(item);
                const QRect rect = RowRect(i);
                if (row->geometry() != rect)
                    row->setGeometry(rect);
                if (row->isHidden()) {
                    row->show();
                    shown.push_back(row);
                }
            }
    FOnScreen = onScreen;
    return shown;
}

void TListBox::NotifyRow(TListBoxItem *item, QAccessible::Event event)
{
    if (!QAccessible::isActive() || !item || !item->FRow)
        return;
    QAccessibleEvent notice(item->FRow, event);
    QAccessible::updateAccessibility(&notice);
}

// The item's side of its dealings with the list.

TListBoxItem::TListBoxItem(QObject *owner)
    : QObject(qobject_cast<TListBox *>(owner) ? static_cast<TListBox *>(owner)->ItemOwner() : owner)
{
}

TListBox *TListBoxItem::Owner() const
{
    QObject *owner = parent();
    return owner ? qobject_cast<TListBox *>(owner->parent()) : nullptr;
}

TListBoxItem::~TListBoxItem()
{
    LeaveList();
}

void TListBoxItem::SetParent(TListBox *list)
{
    if (FList == list)
        return;
    if (!list) {
        FList->RemoveObject(this);
        return;
    }
    list->Append(this);
}

void TListBoxItem::LeaveList()
{
    if (FList)
        FList->ForgetItem(this);
}

int TListBoxItem::Index() const
{
    return FList ? FList->IndexOf(this) : -1;
}

bool TListBoxItem::IsSelected() const
{
    return FList && FList->Selected() == this;
}

void TListBoxItem::SetHeight(double height)
{
    if (FHeight == height)
        return;
    FHeight = height;
    if (FList)
        FList->ItemHeightChanged(this);
}

TListBoxRow *TListBoxItem::RealizedRow() const
{
    if (FRow)
        return FRow;
    // A removed item is realized by the list that owns it.
    TListBox *list = FList ? FList : Owner();
    return list ? list->Realize(const_cast<TListBoxItem *>(this)) : nullptr;
}
