#include "TListBox.h"

#include "TDialogs.h"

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

namespace {
// Most children any container of items holds: keeps per-sibling work in Qt bounded.
constexpr int kFanOut = 64;
// Container levels between the viewport and the items: 64^3 items before the top level grows.
constexpr int kLevels = 3;
// How far down from its top a container on screen reaches: far past anything on screen, so
// that neither a scroll nor a removal below its top changes its size.
constexpr int kContainerReach = QWIDGETSIZE_MAX / 2;

// Appending moves the scroll range on every item, but once the slider has shrunk to its
// smallest the bar no longer looks any different; repainting it anyway cost more than
// building the item. So a range change repaints only when the bar's look changed since it
// was last painted.
class TListScrollBar : public QScrollBar
{
public:
    explicit TListScrollBar(QWidget *parent)
        : QScrollBar(Qt::Vertical, parent) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        FPainted = Look();
        QScrollBar::paintEvent(event);
    }

    void sliderChange(SliderChange change) override
    {
        // Transient bars flash on a change, which only QScrollBar knows how to do.
        if (change == SliderRangeChange && FPainted && *FPainted == Look()
            && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
            return;
        QScrollBar::sliderChange(change);
    }

private:
    struct TLook {
        QRect Slider;
        bool AtMinimum = false;
        bool AtMaximum = false;
        bool operator==(const TLook &other) const
        {
            return Slider == other.Slider && AtMinimum == other.AtMinimum && AtMaximum == other.AtMaximum;
        }
    };

    TLook Look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                option.sliderPosition <= option.minimum, option.sliderPosition >= option.maximum};
    }

    std::optional<TLook> FPainted;
};

// The keyboard's mark on a focused list that has no current item: a frame along the inside of
// the viewport, over the items (it lies on the viewport, as its sibling), in the list's text
// colour, which its palette keeps far from its base.
class TListFocusFrame : public QWidget
{
public:
    explicit TListFocusFrame(QWidget *list)
        : QWidget(list)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int width = 2;
        painter.setPen(QPen(parentWidget()->palette().color(QPalette::Text), width));
        painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    }
};
} // namespace

// The tree of plain widgets that holds the list's items: kLevels levels of containers, each
// with at most kFanOut children, so that no per-sibling work in Qt grows with the list. Items
// are appended to the newest leaf container in list order, so the items of one container are
// consecutive rows. A leaf container that holds items on screen starts at the top of its first
// row, on screen or not, and reaches far down (kContainerReach); the containers above it
// start at the top of their first leaf on screen and reach as far; the others are folded to
// an empty rect. A container reaches into the rows of the containers after it, but those lie
// above it and start no higher than their own rows, so hit-testing still finds the right item.
// Since neither a scroll nor a removal below its first row moves a container, the items in it
// keep their place: a scroll moves the top containers with the pixels, and only the items
// that come into view are placed; a removal moves only the items below it.
//
// Removed items go to one holder beside the viewport that is never shown. Hiding a widget makes
// Qt's repaint manager visit all its descendants, hidden ones too; in the holder, removed
// items are outside every tree that is ever shown or hidden, so they cost nothing once removed.
class TItemContainers
{
public:
    TItemContainers(QWidget *list, QWidget *viewport)
        : FViewport(viewport), FRemoved(new QWidget(list)), FAppendChain(size_t(kLevels), nullptr)
    {
        FRemoved->hide();
    }

    // Keeps a removed item, hidden, where no show or hide of the list's containers reaches it.
    void Retire(TListBoxItem *item) { item->setParent(FRemoved); }

    // The leaf container that takes the next item; full containers are followed by new ones.
    QWidget *ForNewItem()
    {
        // FAppendChain[0] is the leaf, FAppendChain[k] its ancestor k levels up; the top level
        // sits in the viewport.
        int level = 0;
        while (level < kLevels && (!FAppendChain[size_t(level)] || FAppendChain[size_t(level)]->children().size() >= kFanOut))
            ++level;
        for (int k = std::min(level, kLevels) - 1; k >= 0; --k) {
            QWidget *parent = k + 1 < kLevels ? FAppendChain[size_t(k + 1)] : FViewport;
            auto *container = new QWidget(parent);
            container->hide();
            FAppendChain[size_t(k)] = container;
        }
        return FAppendChain[0];
    }

    // Whether an item in container may be appended after an item in lastContainer and keep
    // the rows of each container consecutive.
    bool KeepsOrder(const QWidget *container, const QWidget *lastContainer) const
    {
        return !lastContainer || container == lastContainer;
    }

    // Shows the containers of the items on screen, folds the ones no longer needed, and places
    // the items. rows: per item, its rect in viewport coordinates; runs: per item, the area of
    // its leaf container. Only what changed is moved. Returns the items that were hidden
    // before.
    QVector<TListBoxItem *> Show(const QVector<TListBoxItem *> &items, const QVector<QRect> &rows, const QVector<QRect> &runs)
    {
        QVector<TListBoxItem *> shown;
        QVector<QPair<QWidget *, QRect>> areas;
        auto areaOf = [&areas](QWidget *container) -> QRect * {
            for (auto &area : areas)
                if (area.first == container)
                    return &area.second;
            return nullptr;
        };
        for (int i = 0; i < items.size(); ++i) {
            QWidget *leaf = items[i]->parentWidget();
            if (!areaOf(leaf))
                areas.push_back({leaf, runs[i]});
            for (QWidget *c = leaf->parentWidget(); c && c != FViewport; c = c->parentWidget()) {
                if (QRect *area = areaOf(c))
                    area->moveTop(std::min(area->top(), runs[i].top()));
                else
                    areas.push_back({c, runs[i]});
            }
        }
        // A container no longer needed is folded to nothing rather than hidden: hiding one makes
        // Qt's repaint manager visit every widget under it (thousands of items for an upper
        // level), while a folded container is passed over by paint and hit-testing alike. Its
        // items were hidden one by one already.
        for (QWidget *container : std::as_const(FOnScreen))
            if (!areaOf(container))
                container->setGeometry(QRect());
        FOnScreen.clear();
        for (const auto &area : std::as_const(areas)) {
            QWidget *parent = area.first->parentWidget();
            const QRect *parentArea = parent == FViewport ? nullptr : areaOf(parent);
            const QRect placed = parentArea ? area.second.translated(-parentArea->topLeft()) : area.second;
            if (area.first->geometry() != placed)
                area.first->setGeometry(placed);
            if (area.first->isHidden())
                area.first->show();
            FOnScreen.push_back(area.first);
        }
        for (int i = 0; i < items.size(); ++i) {
            const QRect placed = rows[i].translated(-areaOf(items[i]->parentWidget())->topLeft());
            if (items[i]->geometry() != placed)
                items[i]->setGeometry(placed);
            if (items[i]->isHidden()) {
                items[i]->show();
                shown.push_back(items[i]);
            }
        }
        return shown;
    }

private:
    QWidget *FViewport;
    QWidget *FRemoved; // holds removed items; never shown
    std::vector<QWidget *> FAppendChain; // containers that take the next new item, leaf first
    QVector<QWidget *> FOnScreen;
};

TListBox::TListBox(QWidget *parent)
    : QAbstractScrollArea(parent)
    , TAlignedWidget(this)
    , FContainers(std::make_unique<TItemContainers>(this, viewport()))
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new TListScrollBar(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    FFocusFrame = new TListFocusFrame(this);
}

TListBox::~TListBox()
{
    // The items go with the containers once this part of the list is gone: let them know.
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
    return ItemByIndex(FItemIndex);
}

void TListBox::SetItemIndex(int index)
{
    if (index < -1 || index >= Count())
        index = -1;
    if (index == FItemIndex)
        return;
    TListBoxItem *previous = Selected();
    FFocusedPart = nullptr;
    FItemIndex = index;
    if (previous)
        previous->SelectionChanged();
    if (TListBoxItem *current = Selected())
        current->SelectionChanged();
    UpdateFocusFrame();
    Q_EMIT OnChange(this);
}

QWidget *TListBox::ContainerForNewItem()
{
    return FContainers->ForNewItem();
}

void TListBox::Append(TListBoxItem *item)
{
    if (!item || item->FList == this)
        return;
    if (item->FList)
        item->FList->RemoveObject(item);
    // An item made before the last one, or owned elsewhere, moves to the newest container.
    if (!FContainers->KeepsOrder(item->parentWidget(), FItems.empty() ? nullptr : FItems.back()->parentWidget())) {
        QWidget *container = FContainers->ForNewItem();
        if (item->parentWidget() != container) {
            item->setParent(container);
            item->hide();
        }
    }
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
    // Assistive technology learns of the new child of the list (nothing to do while none is
    // listening; the item's interface is made only then).
    if (QAccessible::isActive()) {
        QAccessibleEvent created(item, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
    }
}

void TListBox::RemoveObject(TListBoxItem *item)
{
    if (item && item->FList == this)
        Take(item, true);
}

void TListBox::ForgetItem(TListBoxItem *item)
{
    if (item && item->FList == this)
        Take(item, false);
}

void TListBox::Take(TListBoxItem *item, bool keep)
{
    const int index = IndexOf(item);
    // Told while the item still names the list as its parent: that is where it leaves from.
    if (QAccessible::isActive()) {
        QAccessibleEvent gone(item, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
    }
    FItems.erase(FItems.begin() + index);
    FRows.Remove(index);
    FNumberedUpTo = std::min(FNumberedUpTo, index);
    item->FList = nullptr;
    item->FIndex = -1;
    item->StopAnimations();
    item->hide();
    // Before OnChange, whose handler may put the item back into the list.
    if (keep)
        FContainers->Retire(item);
    FOnScreen.removeOne(item);
    const bool selectionLost = FItemIndex == index;
    if (FItemIndex > index)
        --FItemIndex;
    else if (selectionLost)
        FItemIndex = -1;
    if (selectionLost) {
        FFocusedPart = nullptr;
        item->SelectionChanged();
    }
    UpdateScrollRange();
    UpdateItemsOnScreen();
    if (selectionLost) {
        UpdateFocusFrame();
        NotifyFocusedChild();
        Q_EMIT OnChange(this);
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
}

int TListBox::IndexOf(const TListBoxItem *item) const
{
    // The selected item and the items on screen (numbered as they are placed) are the ones
    // asked about: a press, a removal.
    for (const int known : {item->FIndex, FItemIndex})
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
    SetItemIndex(item->Index());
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
    // A part that its item no longer shows (a presentation built again) is not a place.
    TControl *part = FFocusedPart;
    TListBoxItem *current = Selected();
    return part && current && part->parentWidget() == current && !part->isHidden() && part->HasOnClick() ? part
                                                                                                     : nullptr;
}

void TListBox::SetFocusedPart(TControl *part)
{
    TListBoxItem *current = Selected();
    if (part && (!current || part->parentWidget() != current || part->isHidden() || !part->HasOnClick()))
        part = nullptr;
    if (current)
        ScrollToItem(FItemIndex);
    if (part == FocusedPart())
        return;
    FFocusedPart = part;
    if (current)
        current->update();
    NotifyFocusedChild();
}

bool TListBox::MovePartCursor(int step)
{
    TListBoxItem *current = Selected();
    if (!current)
        return false;
    // A key for the current item shows it, as the arrow keys do.
    ScrollToItem(FItemIndex);
    const std::vector<TControl *> parts = current->ClickableParts();
    const auto at = std::find(parts.begin(), parts.end(), FocusedPart());
    const int position = at == parts.end() ? -1 : int(at - parts.begin());
    const int next = position + step;
    if (next < -1 || next >= int(parts.size()))
        return false;
    SetFocusedPart(next < 0 ? nullptr : parts[size_t(next)]);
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
    const int current = FItemIndex;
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
    // Selected first: the new current item, coming into view, is then repainted with the strip
    // the scroll exposes instead of in a second pass of its own.
    SetItemIndex(next);
    ScrollToItem(next);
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
    // The pixels on screen and the containers of the items move together; what comes into
    // view is painted, and only the items that come into view are placed.
    // The items that come into view are shown first, where they are before the move: outside
    // the view, so showing them asks for no paint of its own, and the move brings them into
    // the strip that the scroll repaints. Those that leave the view are hidden after it, once
    // they are out of sight.
    const QVector<TListBoxItem *> before = FOnScreen;
    const QVector<TListBoxItem *> shown = PlaceItemsOnScreen(QPoint(-dx, -dy));
    viewport()->scroll(dx, dy);
    // Qt asks for a later repaint of every widget it shows; what the new items show of
    // themselves lies in the strip the scroll repaints, which would be painted twice.
    for (TListBoxItem *item : shown) {
        QCoreApplication::removePostedEvents(item, QEvent::UpdateLater);
        const QList<QWidget *> parts = item->findChildren<QWidget *>();
        for (QWidget *part : parts)
            QCoreApplication::removePostedEvents(part, QEvent::UpdateLater);
    }
    HideItemsLeft(before);
    KeepPartCursorOnScreen();
    FollowPointerLater();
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
    // Tabbing into the list lands on the current item; the window coming back (a message box
    // closed) finds the keyboard where it was, on the part that opened the box.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        FFocusedPart = nullptr;
    if (TListBoxItem *current = Selected())
        current->update();
    UpdateFocusFrame();
    // Qt tells assistive technology that the list has the focus once this returns; what the
    // keyboard is on inside the list is told after that, or the list's own event would hide it.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &TListBox::NotifyFocusedChild, Qt::QueuedConnection);
}

void TListBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (TListBoxItem *current = Selected())
        current->update();
    UpdateFocusFrame();
}

void TListBox::NotifyFocusedChild()
{
    if (!QAccessible::isActive() || !hasFocus())
        return;
    QObject *target = FocusedPart();
    if (!target)
        target = Selected();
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
    if (FFocusedPart && !FOnScreen.contains(Selected())) {
        FFocusedPart = nullptr;
        NotifyFocusedChild();
    }
}

void TListBox::UpdateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int maximum = std::max(0, FRows.ContentHeight() - viewport()->height());
    bar->setPageStep(std::max(1, viewport()->height()));
    // The scroll area lays out its bars again at the next turn of the loop after every change
    // of the range, which cost a tenth of adding an item. Only a change that shows or hides
    // the bar, or moves the view, needs that.
    const bool keepsLayout = (bar->maximum() > 0) == (maximum > 0) && bar->value() <= maximum;
    const QSignalBlocker quiet(keepsLayout ? bar : nullptr);
    bar->setRange(0, maximum);
}

QRect TListBox::ItemRectInViewport(int index) const
{
    return QRect(0, FRows.Top(index) - verticalScrollBar()->value(), viewport()->width(), FRows.Height(index));
}

void TListBox::UpdateItemsOnScreen()
{
    const QVector<TListBoxItem *> before = FOnScreen;
    PlaceItemsOnScreen(QPoint());
    HideItemsLeft(before);
    KeepPartCursorOnScreen();
    FollowPointerLater();
}

void TListBox::HideItemsLeft(const QVector<TListBoxItem *> &before)
{
    for (TListBoxItem *item : before)
        if (!FOnScreen.contains(item))
            item->hide();
}

QVector<TListBoxItem *> TListBox::PlaceItemsOnScreen(const QPoint &shift)
{
    const int viewTop = verticalScrollBar()->value();
    const int height = viewport()->height();

    QVector<TListBoxItem *> onScreen;
    QVector<QRect> rows;
    QVector<QRect> runs;
    // The rows of the leaf container last looked at: consecutive items share it.
    const QWidget *leaf = nullptr;
    QRect run;
    for (int i = std::max(0, FRows.IndexAt(viewTop)); i < Count() && FRows.Top(i) < viewTop + height; ++i)
        if (FRows.Height(i) > 0) {
            TListBoxItem *item = FItems[size_t(i)];
            item->FIndex = i;
            if (item->parentWidget() != leaf) {
                leaf = item->parentWidget();
                run = LeafArea(leaf, item, i);
            }
            onScreen.push_back(item);
            rows.push_back(ItemRectInViewport(i).translated(shift));
            runs.push_back(run.translated(shift));
        }
    FOnScreen = onScreen;
    return FContainers->Show(onScreen, rows, runs);
}

QRect TListBox::LeafArea(const QWidget *leaf, const TListBoxItem *item, int index) const
{
    // The items of a leaf are consecutive rows, in the order of its children; an item being
    // destroyed may still be a child, but is no longer a row.
    int before = 0;
    for (const QObject *child : leaf->children()) {
        if (child == item)
            break;
        const auto *other = qobject_cast<const TListBoxItem *>(child);
        if (other && other->FList == this)
            ++before;
    }
    return QRect(0, FRows.Top(index - before) - verticalScrollBar()->value(), viewport()->width(), kContainerReach);
}

void TListBox::FollowPointerLater()
{
    // Only a pointer that Qt last saw over the list can have had items moved under it; the
    // moves of one pass (a removal that also scrolls) share one look at the pointer.
    if (FFollowPending || !viewport()->underMouse())
        return;
    FFollowPending = true;
    QMetaObject::invokeMethod(this, &TListBox::FollowPointer, Qt::QueuedConnection);
}

void TListBox::FollowPointer()
{
    FFollowPending = false;
    QWindow *window = this->window()->windowHandle();
    if (!window || !isVisible() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    // A move to where the pointer is lets Qt do what a real move does: one hit test, Leave
    // and Enter for the parts that changed, their cursor, and the hint timer.
    const QPoint global = QCursor::pos(window->screen());
    const QPoint local = window->mapFromGlobal(global);
    if (!QRect(QPoint(), window->size()).contains(local))
        return; // the window went from under the pointer: its own Leave follows
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
}

// The item's side of its dealings with the list.

QWidget *TListBoxItem::InitialParentFor(QObject *owner)
{
    if (auto *list = qobject_cast<TListBox *>(owner))
        return list->ContainerForNewItem();
    return qobject_cast<QWidget *>(owner);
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
    if (FNeedStyle || (!FStyleLookup.isEmpty() && !FPresentation))
        ApplyStyleLookup();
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

bool TListBoxItem::ShowsFocus() const
{
    return IsSelected() && FList->hasFocus();
}

TControl *TListBoxItem::FocusedPart() const
{
    TControl *part = FList ? FList->FocusedPart() : nullptr;
    return part && part->parentWidget() == this ? part : nullptr;
}

int TListBoxItem::ListRowWidth() const
{
    return FList ? FList->viewport()->width() : width();
}

void TListBoxItem::DesignRectChanged()
{
    if (FList)
        FList->ItemHeightChanged(this);
}

void TListBoxItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FList) {
        event->accept();
        FList->ItemPressed(this);
        return;
    }
    TControl::mousePressEvent(event);
}
