#include "TListBox.h"

#include "TDialogs.h"
#include "TListBoxRow.h"
#include "TListWidgets.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleHints>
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
    FPressScroll.setSingleShot(true);
    connect(&FPressScroll, &QTimer::timeout, this, [this] { ScrollToItem(FCursor.Item()); });
    // A finger on a touch screen drags the list and flings it on, as touch lists do.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    QScroller *scroller = QScroller::scroller(viewport());
    connect(scroller, &QScroller::stateChanged, this, [this](QScroller::State state) {
        // The finger moved the list, or flung it: what it lifts from is no tap.
        if (FTouch.Down && (state == QScroller::Dragging || state == QScroller::Scrolling))
            FTouch.Moved = true;
    });
}

TListBox::~TListBox()
{
    // The rows go first, while their items are still here; the items, children of the list
    // like any it owns, go after this part of the list: let them know.
    FRealization.reset();
    FHeld.clear();
    for (TListBoxItem *item : FItems)
        item->FList = nullptr;
    FItems.clear();
}

TItemList *AsItemList(TListBox *list)
{
    return list;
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
        if (row->Item()->FList == this)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end(),
              [this](const TListBoxRow *a, const TListBoxRow *b) { return IndexOf(a->Item()) < IndexOf(b->Item()); });
    return rows;
}

void TListBox::SetItemIndex(int index)
{
    if (index < -1 || index >= Count())
        index = -1;
    if (index == FCursor.Item())
        return;
    TListBoxItem *previous = Selected();
    const int previousIndex = FCursor.Item();
    FCursor.SetItem(index);
    // The current item always has a row: the keyboard, its focus mark and assistive
    // technology all reach it through it. Where it has one already, and the item that was
    // current keeps its own for another reason (or had none), the rows stay as they are.
    TListBoxItem *current = Selected();
    if ((current && !current->FRow) || (previous && previous->FRow && !InRanges(RowRanges(), previousIndex)))
        UpdateRows();
    SelectionMoved(previous);
}

void TListBox::MakeCurrent(int index)
{
    FPressScroll.stop();
    // Selected first: the new current item, coming into view, is then repainted with the strip
    // the scroll exposes instead of in a second pass of its own.
    SetItemIndex(index);
    ScrollToItem(FCursor.Item());
}

void TListBox::TellRow(TListBoxItem *item)
{
    if (!item || !item->FRow || item->FList != this)
        return;
    TRowLook look;
    look.Selected = item == Selected();
    look.Focused = look.Selected && hasFocus();
    look.FocusedPart = look.Selected ? FocusedPart() : nullptr;
    item->FRow->SetLook(look);
}

void TListBox::SelectionMoved(TListBoxItem *previous)
{
    TellRow(previous);
    TellRow(Selected());
    UpdateFocusFrame();
    Q_EMIT OnChange(this);
    // The handler may have changed the selection again: what is told is where it is now.
    // Qt 6.4's AT-SPI bridge drops a state change of "selected"; the SelectionRemove and
    // Selection events reach the reader. Items without rows are told nothing.
    if (!QAccessible::isActive())
        return;
    TListBoxRow *previousRow = FAnnouncedRow;
    // A row that went (its ObjectDestroyed was told) is no longer the selection's.
    if (previousRow && !previousRow->Item())
        previousRow = nullptr;
    TListBoxItem *current = Selected();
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
    // An item past the view and the screenful below it changes no row, but in a short list
    // (and in one that has just stopped being short, whose far rows go).
    if (top < verticalScrollBar()->value() + 2 * viewport()->height() || Count() <= kAllRowsUpTo + 1)
        UpdateRows();
}

void TListBox::RemoveObject(TListBoxItem *item)
{
    if (item && item->FList == this)
        Take(item);
}

void TListBox::ItemGone(TListBoxItem *item)
{
    RemoveObject(item);
    FRealization->Forget(item);
    FHeld.erase(std::remove(FHeld.begin(), FHeld.end(), item), FHeld.end());
    if (TListBoxRow *row = item->FRow)
        Unrealize(row);
}

void TListBox::Take(TListBoxItem *item)
{
    const int index = IndexOf(item);
    TListBoxItem *previous = Selected();
    const bool selectionLost = previous == item;
    // The row goes while its item is still one of the list's, where assistive technology
    // hears it leave from, unless a held part keeps it for the item.
    if (item->FRow && !HoldsRowOutside(item))
        Unrealize(item->FRow);
    FRealization->Forget(item);
    FItems.erase(FItems.begin() + index);
    FRows.Remove(index);
    ++FPlacement;
    FNumberedUpTo = std::min(FNumberedUpTo, index);
    FCursor.Removed(index);
    item->FList = nullptr;
    item->FIndex = -1;
    FOnScreen.removeOne(item);
    UpdateScrollRange();
    UpdateRows();
    // Before OnChange, whose handler may put the item back into the list.
    if (selectionLost) {
        NotifyFocusedChild();
        SelectionMoved(nullptr);
    }
}

void TListBox::ItemChanged(TListBoxItem *item, TChange change, const QString &key)
{
    TListBoxRow *row = item->FRow;
    // A spare row that showed the item shows it as it was.
    if (!row)
        FRealization->Forget(item);
    switch (change) {
    case Height: {
        if (item->FList != this)
            return;
        const int index = IndexOf(item);
        FRows.SetHeight(index, int(item->Height()));
        ++FPlacement;
        UpdateScrollRange();
        // An item below the view and the screenful under it moves no row.
        if (FRows.Top(index) < verticalScrollBar()->value() + 2 * viewport()->height())
            UpdateRows();
        return;
    }
    case Name:
    case Text:
        if (row)
            row->ItemTextChanged();
        return;
    case Template:
        if (row) {
            row->TemplateChanged();
            TellRow(item);
        }
        return;
    case StyleData:
        if (row)
            row->ApplyStyleData(key, item->StylesData(key));
        return;
    }
}

TListBoxRow *TListBox::Hold(const TListBoxItem *constItem)
{
    auto *item = const_cast<TListBoxItem *>(constItem);
    if (std::find(FHeld.begin(), FHeld.end(), item) == FHeld.end()) {
        FHeld.push_back(item);
        if (!FReleasePending) {
            FReleasePending = true;
            QMetaObject::invokeMethod(this, &TListBox::ReleaseHolds, Qt::QueuedConnection);
        }
    }
    if (!item->FRow) {
        // A removed item of the list's own has a row too (its parts can still be asked for),
        // hidden and in no place.
        if (item->FList == this)
            UpdateRows();
        else
            Realize(item, QRect(0, 0, viewport()->width(), int(item->Height())));
    }
    // Its parts are where the list's width puts them (a row out of view may have the width
    // the list had before a resize).
    TListBoxRow *row = item->FRow;
    if (row && item->FList == this && row->width() != viewport()->width())
        row->setGeometry(RowRect(IndexOf(item)));
    return row;
}

void TListBox::ReleaseHolds()
{
    FReleasePending = false;
    FHeld.clear();
    UpdateRows();
}

std::vector<TControl *> TListBox::PartsOf(const TListBoxItem *item)
{
    TListBoxRow *row = item->FRow ? item->FRow : Hold(item);
    return row ? row->PartsInVisualOrder() : std::vector<TControl *>();
}

const TStylePresentation *TListBox::PresentationOf(const TListBoxItem *item)
{
    // What is asked for is the parts: they are held.
    TListBoxRow *row = Hold(item);
    return row ? row->Presentation() : nullptr;
}

TListBoxRow *TListBox::Realize(TListBoxItem *item, const QRect &rect)
{
    // While assistive technology listens, rows are not reused: a reader keeps what it learnt
    // of an object, and a row shown again for another item would be the old one to it.
    TListBoxRow *row = FRealization->Realize(item, rect, !QAccessible::isActive());
    row->SetPlacement(-1); // placed where asked, which UpdateRows checks
    TellRow(item);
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
    FRealization->Unrealize(row, !QAccessible::isActive(), row->Item() && row->Item()->FList == this);
}

TListBox::TRanges TListBox::RowRanges() const
{
    TRanges ranges;
    const int viewTop = verticalScrollBar()->value();
    const int height = viewport()->height();
    // The view and a screenful either side: a scroll back, or the next key, shows them as
    // they are.
    if (Count() > 0 && height > 0)
        ranges.push_back({std::max(0, FRows.IndexAt(std::max(0, viewTop - height))),
                          std::max(0, FRows.IndexAt(viewTop + 2 * height - 1))});
    // Every item of a short list: a screen reader counts the rows it is shown, and then tells
    // the list's length and an item's place in it right.
    if (Count() > 0 && Count() <= kAllRowsUpTo)
        ranges.push_back({0, Count() - 1});
    if (FCursor.Item() >= 0)
        ranges.push_back({FCursor.Item(), FCursor.Item()});
    // Parts held: found in the event being handled (a part connected to keeps its row too,
    // where it is: see UpdateRows).
    for (const TListBoxItem *item : FHeld)
        if (item->FList == this) {
            const int index = IndexOf(item);
            ranges.push_back({index, index});
        }
    // In order, and merged where they meet.
    std::sort(ranges.begin(), ranges.end(), [](const TIndexRange &a, const TIndexRange &b) { return a.First < b.First; });
    TRanges merged;
    for (const TIndexRange &range : ranges)
        if (!merged.empty() && range.First <= merged.back().Last + 1)
            merged.back().Last = std::max(merged.back().Last, range.Last);
        else
            merged.push_back(range);
    return merged;
}

bool TListBox::InRanges(const TRanges &ranges, int index)
{
    return std::any_of(ranges.begin(), ranges.end(), [index](const TIndexRange &r) { return index >= r.First && index <= r.Last; });
}

QVector<TListBoxRow *> TListBox::UpdateRows(int shiftY)
{
    const bool placeAll = PlaceContent(shiftY);
    const TRanges ranges = RowRanges();
    // The items of the ranges are numbered first: so is a row's item known to be one of them.
    for (const TIndexRange &range : ranges)
        for (int i = range.First; i <= range.Last; ++i)
            FItems[size_t(i)]->FIndex = i;
    // Rows no range holds go first, so that the new ones can reuse them. Walked from the last:
    // a row that goes leaves the ones before it where they are.
    const std::vector<TListBoxRow *> &rows = FRealization->Rows();
    for (size_t k = rows.size(); k-- > 0;) {
        if (k >= rows.size())
            continue; // rows that a handler of the last one's going took with it
        TListBoxRow *row = rows[k];
        TListBoxItem *item = row->Item();
        const int index = item->FIndex;
        const bool listed = item->FList == this;
        if (listed && index >= 0 && index < Count() && FItems[size_t(index)] == item && InRanges(ranges, index))
            continue;
        if (!HoldsRowOutside(item)) {
            Unrealize(row);
            continue;
        }
        // Held out of the ranges: kept for its item, hidden, where its item is.
        if (!row->isHidden())
            row->hide();
        if (listed)
            row->setGeometry(RowRect(IndexOf(item)));
    }
    const int viewTop = verticalScrollBar()->value();
    const int viewHeight = viewport()->height();
    const int viewBottom = viewTop + viewHeight;
    // Spare rows around the view are kept for their items, which the next scroll may bring back.
    const QRect view(0, viewTop - FRealization->Base(), viewport()->width(), viewHeight);
    FRealization->SetKeepArea(view.adjusted(0, -2 * viewHeight, 0, 2 * viewHeight));
    FOnScreen.clear();
    QVector<TListBoxRow *> shown;
    for (const TIndexRange &range : ranges)
        for (int i = range.First; i <= range.Last; ++i) {
            TListBoxItem *item = FItems[size_t(i)];
            const QRect rect = RowRect(i);
            const int top = FRows.Top(i);
            const bool inView = FRows.Height(i) > 0 && top < viewBottom && top + FRows.Height(i) > viewTop;
            TListBoxRow *row = item->FRow;
            if (!row) {
                row = Realize(item, rect);
                row->SetPlacement(FPlacement);
            } else if (placeAll || row->Placement() != FPlacement) {
                // A row shown out of the view keeps its width until it comes into view (or its
                // parts are asked for): a resize lays out again only the rows in view.
                const QRect now = row->geometry();
                const bool widthOnly = now.topLeft() == rect.topLeft() && now.height() == rect.height();
                if (placeAll || !widthOnly || inView || row->isHidden()) {
                    if (now != rect)
                        row->setGeometry(rect);
                    row->SetPlacement(FPlacement);
                }
            }
            if (inView) {
                FOnScreen.push_back(item);
                if (row->isHidden()) {
                    row->show();
                    shown.push_back(row);
                }
            }
        }
    // Spare rows stay where they were; none may show where the view now is.
    if (placeAll)
        FRealization->HideSpares();
    else
        FRealization->HideSpares(view);
    // A scroll hides them once the pixels have moved.
    if (shiftY == 0)
        HideRowsLeftUnderPointer();
    FPointer.Later();
    return shown;
}

bool TListBox::HoldsRowOutside(const TListBoxItem *item) const
{
    return std::find(FHeld.begin(), FHeld.end(), item) != FHeld.end() || (item->FRow && item->FRow->HasHeldPart());
}

void TListBox::HideRowsLeftUnderPointer()
{
    for (TListBoxRow *row : FRealization->Rows())
        if (!row->isHidden() && row->IsUnderPointer() && !FOnScreen.contains(row->Item()))
            row->hide();
}

int TListBox::IndexOf(const TListBoxItem *item) const
{
    // The selected item and the items with rows (numbered as they are placed) are the ones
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

int TListBox::ItemAt(const QPoint &point) const
{
    if (!viewport()->rect().contains(point))
        return -1;
    const int y = verticalScrollBar()->value() + point.y();
    const int index = FRows.IndexAt(y);
    return index >= 0 && y < FRows.Top(index) + FRows.Height(index) ? index : -1;
}

void TListBox::mousePressEvent(QMouseEvent *event)
{
    const int index = ItemAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || index < 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    // Selected at once; a row the view cuts comes wholly into view only once a double click's
    // time has passed with no other press, as in Qt's item views: scrolled at the press, it
    // would move under the pointer whatever the next press of a double click, or a fast click
    // on another cut row, was aimed at (a part, where the user saw a band).
    SetItemIndex(index);
    FPressScroll.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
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
    const std::vector<TControl *> parts = current->FRow->PartsInVisualOrder();
    int k = 0;
    for (TControl *part : parts)
        if (part->HasOnClick() && k++ == FCursor.Part())
            return part;
    return nullptr;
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
    TellRow(current);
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
    TellRow(current);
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
                // A key for the current item shows it, as the arrow keys do.
                ScrollToItem(FCursor.Item());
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
    ++FPlacement;
    QAbstractScrollArea::resizeEvent(event);
    if (FFocusFrame->isVisible())
        FFocusFrame->setGeometry(viewport()->geometry());
    UpdateScrollRange();
    UpdateRows();
}

void TListBox::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    UpdateRows();
}

void TListBox::scrollContentsBy(int dx, int dy)
{
    // The pixels on screen and the rows move together; what comes into view is painted.
    // The rows that come into view are shown first, where they are before the move: outside
    // the view, so showing them asks for no paint of its own, and the move brings them into
    // the strip that the scroll repaints.
    FPressScroll.stop(); // the view was moved by other means: a press's item stays where it is now
    const QVector<TListBoxRow *> shown = UpdateRows(-dy);
    viewport()->scroll(dx, dy);
    // Qt asks for a later repaint of every widget it shows; what the new rows show of
    // themselves lies in the strip the scroll repaints, which would be painted twice.
    for (TListBoxRow *row : shown) {
        QCoreApplication::removePostedEvents(row, QEvent::UpdateLater);
        const QList<QWidget *> parts = row->findChildren<QWidget *>();
        for (QWidget *part : parts)
            QCoreApplication::removePostedEvents(part, QEvent::UpdateLater);
    }
    // Once out of sight.
    HideRowsLeftUnderPointer();
}

bool TListBox::viewportEvent(QEvent *event)
{
    // Touches from a touch screen are the list's own: taken here, they make Qt synthesize no
    // mouse press for them, which would press a part or select an item at the touch, before
    // anyone knows whether the finger taps or drags. The scroller sees them first either way.
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd && type != QEvent::TouchCancel)
        return QAbstractScrollArea::viewportEvent(event);
    auto *touch = static_cast<QTouchEvent *>(event);
    if (touch->device()->type() != QInputDevice::DeviceType::TouchScreen)
        return QAbstractScrollArea::viewportEvent(event); // a touch pad's moves the pointer too
    event->accept();
    const QPoint at = touch->points().isEmpty() ? FTouch.At : touch->points().first().position().toPoint();
    const QScroller::State scroller = QScroller::scroller(viewport())->state();
    switch (type) {
    case QEvent::TouchBegin:
        // A touch on a moving list stops it, and does no more.
        FTouch = {true, scroller == QScroller::Scrolling || scroller == QScroller::Dragging, at};
        break;
    case QEvent::TouchUpdate:
        if (touch->points().size() != 1)
            FTouch.Moved = true; // two fingers: no tap
        break;
    case QEvent::TouchEnd: {
        const bool tap = FTouch.Down && !FTouch.Moved && scroller != QScroller::Dragging && scroller != QScroller::Scrolling;
        const QPoint down = FTouch.At;
        FTouch = {};
        if (tap)
            Tap(down, at);
        break;
    }
    default:
        FTouch = {};
        break;
    }
    return true;
}

void TListBox::Tap(const QPoint &press, const QPoint &release)
{
    // What a pointer's click there would do: the list takes the focus, the press goes to the
    // widget under it (and up to its parents, as Qt hands on mouse events none took), then the
    // release to the same widget.
    QWidget *target = viewport()->childAt(press);
    if (!target)
        target = viewport();
    setFocus(Qt::MouseFocusReason);
    const QPointer<QWidget> guard(target);
    const QPointingDevice *device = QPointingDevice::primaryPointingDevice();
    auto send = [&](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        const QPoint global = viewport()->mapToGlobal(at);
        QMouseEvent mouse(type, target->mapFromGlobal(QPointF(global)), target->window()->mapFromGlobal(QPointF(global)),
                          QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier, device);
        QCoreApplication::sendEvent(target, &mouse);
    };
    send(QEvent::MouseButtonPress, press, Qt::LeftButton);
    if (guard)
        send(QEvent::MouseButtonRelease, release, Qt::NoButton);
    // Nothing of the list may be used past the release: a report box's handler can close it.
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
    TellRow(Selected());
    UpdateFocusFrame();
    // Qt tells assistive technology that the list has the focus once this returns; what the
    // keyboard is on inside the list is told after that, or the list's own event would hide it.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &TListBox::NotifyFocusedChild, Qt::QueuedConnection);
}

void TListBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    TellRow(Selected());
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

bool TListBox::PlaceContent(int shiftY)
{
    return FRealization->Place(verticalScrollBar()->value(), viewport()->height(), viewport()->width(), shiftY);
}
