/*
 * Keeps a vertical list in which only the rows that cut the viewport are shown. FItems and
 * FOffsets run in parallel, and each item's FIndex points back into them. Appending, removing or
 * resizing an item first corrects these, then the scroll range, then the shown rows. Scrolling
 * leads straight to UpdateShownItems, which places rows and their nested containers from the bar's
 * value. Selection by mouse, key or code meets in SetItemIndex, which repaints the two affected
 * rows and raises OnChange.
 */
#include "TListBox.h"

#include "TListBoxItem.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <optional>

namespace {
// Most children any container of items holds: keeps per-sibling work in Qt bounded.
constexpr int kFanOut = 64;
// Container levels between the viewport and the items: 64^3 items before the top level grows.
constexpr int kLevels = 3;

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
        // Recorded at each paint, so sliderChange compares against what is on screen.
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
    // The two end flags count as well as the slider, since a style may draw the bar differently at
    // its ends.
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

    // Empty until the first paint; until then range changes go to QScrollBar.
    std::optional<TLook> FPainted;
};
} // namespace

TListBox::TListBox(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new TListScrollBar(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

TListBox::~TListBox()
{
    // The items go with the containers once this part of the list is gone: let them know.
    for (TListBoxItem *item : FItems)
        item->FListBox = nullptr;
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
    // An index out of range clears the selection instead of being ignored.
    if (index < -1 || index >= Count())
        index = -1;
    if (index == FItemIndex)
        return;
    TListBoxItem *previous = Selected();
    FItemIndex = index;
    if (previous)
        previous->update();
    if (TListBoxItem *current = Selected())
        current->update();
    Q_EMIT OnChange(this);
}

QWidget *TListBox::NewItemSlot()
{
    // FSlotChain[0] is the container that takes new items, FSlotChain[k] its ancestor k levels
    // up; the top level sits in the viewport. Full containers are followed by new ones.
    if (FSlotChain.empty())
        FSlotChain.assign(size_t(kLevels), nullptr);
    int level = 0;
    // Climbs to the lowest level that still has room; level ends at kLevels when there is none.
    while (level < kLevels && (!FSlotChain[size_t(level)] || FSlotChain[size_t(level)]->children().size() >= kFanOut))
        ++level;
    // Builds downwards, since each container needs its parent first. The first call makes three
    // nested containers; later, a full leaf under a parent with room costs just one.
    for (int k = std::min(level, kLevels) - 1; k >= 0; --k) {
        QWidget *parent = k + 1 < kLevels ? FSlotChain[size_t(k + 1)] : viewport();
        auto *container = new QWidget(parent);
        // An explicit hide keeps Qt from showing the container along with its parent before
        // UpdateShownItems has placed it.
        container->hide();
        FSlotChain[size_t(k)] = container;
    }
    return FSlotChain[0];
}

void TListBox::AppendItem(TListBoxItem *item)
{
    // The old content height is the new item's top: rows of 19 start at 0, 19 and 38, and the
    // content height becomes 57.
    const int top = FContentHeight;
    item->FListBox = this;
    item->FIndex = Count();
    FItems.push_back(item);
    FOffsets.push_back(top);
    FContentHeight = top + int(item->Height());
    UpdateScrollRange();
    const int viewTop = verticalScrollBar()->value();
    // Rows are placed again only if the new one cuts the visible area. With a 200 high viewport at
    // value 0, a row at 190 does and one at 209 does not.
    if (top < viewTop + viewport()->height() && FContentHeight > viewTop)
        UpdateShownItems();
}

void TListBox::RemoveObject(TListBoxItem *item)
{
    if (!item || item->FListBox != this)
        return;
    const int index = item->FIndex;
    FItems.erase(FItems.begin() + index);
    FOffsets.erase(FOffsets.begin() + index);
    item->FListBox = nullptr;
    item->FIndex = -1;
    item->StopAnimations();
    item->hide();
    // The item's destructor also comes through here, so FShown must not keep a pointer to it.
    FShown.removeOne(item);
    Renumber(index);
    const bool selectionLost = FItemIndex == index;
    // Removing row 2 while row 5 is selected leaves the same item selected as row 4, so OnChange
    // is not raised.
    if (FItemIndex > index)
        --FItemIndex;
    else if (selectionLost)
        FItemIndex = -1;
    UpdateScrollRange();
    UpdateShownItems();
    // Raised last, when indexes, offsets and shown rows agree again for the handler.
    if (selectionLost)
        Q_EMIT OnChange(this);
}

void TListBox::ItemHeightChanged(TListBoxItem *item)
{
    // Later rows move, but the item's own top stays. Placing uses setGeometry rather than SetSize,
    // so it does not lead back here.
    Renumber(item->FIndex);
    UpdateScrollRange();
    UpdateShownItems();
}

void TListBox::Renumber(int from)
{
    // Relies on the entry before from being right. If row 1 of three 19 high rows grows to 30, row
    // 2 moves from 38 to 49. With from at the end, only the content height is recomputed.
    int top = from > 0 ? FOffsets[size_t(from - 1)] + int(FItems[size_t(from - 1)]->Height()) : 0;
    for (size_t i = size_t(from); i < FItems.size(); ++i) {
        FItems[i]->FIndex = int(i);
        FOffsets[i] = top;
        top += int(FItems[i]->Height());
    }
    FContentHeight = top;
}

void TListBox::ItemPressed(TListBoxItem *item)
{
    setFocus(Qt::MouseFocusReason);
    SetItemIndex(item->FIndex);
}

void TListBox::ScrollToItem(int index)
{
    if (index < 0 || index >= Count())
        return;
    const int top = FOffsets[size_t(index)];
    const int bottom = top + int(FItems[size_t(index)]->Height());
    QScrollBar *bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(std::min(top, bottom - viewport()->height()));
}

QVector<TListBoxItem *> TListBox::ShownItems() const
{
    return FShown;
}

void TListBox::keyPressEvent(QKeyEvent *event)
{
    if (Count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int last = Count() - 1;
    const int current = FItemIndex;
    // Pages are counted in rows as high as the first: 190 over 19 gives 10. The inner bound
    // prevents division by zero, the outer one makes a page at least one row.
    const int page = std::max(1, viewport()->height() / std::max(1, int(FItems.front()->Height())));
    int next = current;
    switch (event->key()) {
    // With nothing selected, both Up and Down pick the first row.
    case Qt::Key_Up: next = current < 0 ? 0 : std::max(0, current - 1); break;
    case Qt::Key_Down: next = current < 0 ? 0 : std::min(last, current + 1); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = last; break;
    case Qt::Key_PageUp: next = std::max(0, current - page); break;
    case Qt::Key_PageDown: next = std::min(last, std::max(0, current) + page); break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    // Scrolls while next still fits the list, since an OnChange handler may alter the items.
    ScrollToItem(next);
    SetItemIndex(next);
}

void TListBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Comes first, because a smaller range can lower the scroll value from which the rows are
    // placed.
    UpdateScrollRange();
    UpdateShownItems();
}

void TListBox::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    UpdateShownItems();
}

void TListBox::scrollContentsBy(int, int)
{
    // Rows are placed from the bar's absolute value, so the deltas are not needed.
    UpdateShownItems();
}

void TListBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The current row draws the focus frame, so it has to be repainted.
    if (TListBoxItem *current = Selected())
        current->update();
}

void TListBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (TListBoxItem *current = Selected())
        current->update();
}

void TListBox::UpdateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(std::max(1, viewport()->height()));
    // A content height of 570 in a 200 high viewport gives 0 to 370. Shrinking the range can
    // change the value and run UpdateShownItems at once, so the offsets must be right before this
    // call.
    bar->setRange(0, std::max(0, FContentHeight - viewport()->height()));
}

int TListBox::IndexAt(int y) const
{
    // The last item whose top is at or above y.
    const auto it = std::upper_bound(FOffsets.begin(), FOffsets.end(), y);
    // For tops 0, 19 and 38, y = 20 gives 1. The result is -1 for an empty list or a y above the
    // first row.
    return int(it - FOffsets.begin()) - 1;
}

void TListBox::UpdateShownItems()
{
    const int viewTop = verticalScrollBar()->value();
    const int width = viewport()->width();
    const int height = viewport()->height();

    QVector<TListBoxItem *> shown;
    for (int i = std::max(0, IndexAt(viewTop)); i < Count() && FOffsets[size_t(i)] < viewTop + height; ++i)
        if (FItems[size_t(i)]->Height() > 0)
            shown.push_back(FItems[size_t(i)]);

    for (TListBoxItem *item : std::as_const(FShown))
        if (!shown.contains(item))
            item->hide();

    // Each container covers exactly its shown items, which are consecutive rows, so containers
    // never overlap and hit-testing finds the right item.
    QVector<QPair<QWidget *, QRect>> areas;
    auto areaOf = [&areas](QWidget *container) -> QRect * {
        for (auto &area : areas)
            if (area.first == container)
                return &area.second;
        return nullptr;
    };
    for (TListBoxItem *item : std::as_const(shown)) {
        const QRect rect(0, FOffsets[size_t(item->FIndex)] - viewTop, width, int(item->Height()));
        // Each row widens the area of every container above it, up to the viewport.
        for (QWidget *c = item->parentWidget(); c && c != viewport(); c = c->parentWidget()) {
            if (QRect *area = areaOf(c))
                *area |= rect;
            else
                areas.push_back({c, rect});
        }
    }
    for (QWidget *container : std::as_const(FShownContainers))
        if (!areaOf(container))
            container->hide();
    FShownContainers.clear();
    for (const auto &area : std::as_const(areas)) {
        QWidget *parent = area.first->parentWidget();
        const QRect *parentArea = parent == viewport() ? nullptr : areaOf(parent);
        // Areas are in viewport coordinates, but setGeometry expects those of the parent, so the
        // parent's corner is subtracted.
        area.first->setGeometry(parentArea ? area.second.translated(-parentArea->topLeft()) : area.second);
        area.first->show();
        FShownContainers.push_back(area.first);
    }
    for (TListBoxItem *item : std::as_const(shown)) {
        const QRect rect(0, FOffsets[size_t(item->FIndex)] - viewTop, width, int(item->Height()));
        // With rows of 19 and a scroll value of 24, row 1 lies at -5 in the viewport. A leaf
        // container starting with that row begins there too, so row 1 gets y 0 and row 2 gets 19.
        item->setGeometry(rect.translated(-areaOf(item->parentWidget())->topLeft()));
        item->show();
    }
    FShown = shown;
}
