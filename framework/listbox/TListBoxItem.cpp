#include "TListBoxItem.h"

#include "TStylePool.h"
#include "TextDraw.h"

#include <QEvent>
#include <QPen>

#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>

namespace {
// Selection colour of the list's rows, as the desktop style of the platform draws it. The fill
// is light under every palette, so what is written on it is dark (the template's own text
// turns black there too).
const QColor kSelectedFill(204, 232, 255);
const QColor kSelectedText(Qt::black);
// The keyboard's mark on the current item or on one of its parts: drawn inside the fill, where
// this dark blue reads at 6:1 against it whatever the palette, and the mark of a focused item
// differs from a merely selected one by as much.
const QColor kFocusMark(0, 84, 153);
constexpr int kFocusMarkWidth = 2;
} // namespace

TListBoxItem::TListBoxItem(QObject *owner)
    : TControl(InitialParentFor(owner))
    , FLayout(new TAlignedLayout(this))
{
    FLayout->SetRootNode(nullptr);
    hide();
    SetSize(QSizeF(0, 19));
}

TListBoxItem::~TListBoxItem()
{
    LeaveList();
    // The parts go with the item, now, as its other children do.
    if (FPresentation)
        for (TControl *part : FPresentation->Controls())
            delete part;
}

void TListBoxItem::SetText(const QString &text)
{
    if (FText == text)
        return;
    FText = text;
    update();
}

void TListBoxItem::SetStyleLookup(const QString &name)
{
    if (FStyleLookup == name && (FPresentation || FNeedStyle))
        return;
    FStyleLookup = name;
    NeedStyleLookup();
}

void TListBoxItem::NeedStyleLookup()
{
    // Built at once for any item in a list, shown or not yet, so that its parts can be found
    // by the next statement; an item outside a list builds when it is shown.
    FNeedStyle = true;
    if (FList)
        ApplyStyleLookup();
}

void TListBoxItem::ApplyStyleLookup()
{
    FNeedStyle = false;
    FLayout->SetRootNode(nullptr); // the old tree goes first
    FPresentation.reset();
    if (TStyleResource resource = TStylePool::FindResource(FStyleLookup, this)) {
        FPresentation = std::make_unique<TStylePresentation>(std::move(resource), this);
        for (const auto &pair : std::as_const(FStylesData))
            FPresentation->ApplyStyleData(pair.first, pair.second);
    }
    FLayout->SetRootNode(FPresentation ? FPresentation->RootNode() : nullptr);
    update();
}

QVariant TListBoxItem::StylesData(const QString &key) const
{
    for (const auto &pair : FStylesData)
        if (pair.first == key)
            return pair.second;
    return {};
}

void TListBoxItem::SetStylesData(const QString &key, const QVariant &value)
{
    auto it = std::find_if(FStylesData.begin(), FStylesData.end(), [&](const auto &p) { return p.first == key; });
    if (it != FStylesData.end())
        it->second = value;
    else
        FStylesData.push_back({key, value});
    if (FPresentation && FPresentation->ApplyStyleData(key, value))
        update();
}

void TListBoxItem::SelectionChanged()
{
    // The parts draw in the item's text colours; under a dark palette those are light, and
    // would vanish on the light fill. Unselected, the item takes its list's colours again.
    if (IsSelected()) {
        QPalette onFill;
        onFill.setColor(QPalette::WindowText, kSelectedText);
        onFill.setColor(QPalette::Text, kSelectedText);
        setPalette(onFill);
    } else {
        setPalette(QPalette());
    }
    update();
}

void TListBoxItem::showEvent(QShowEvent *event)
{
    TControl::showEvent(event);
    if (FNeedStyle)
        ApplyStyleLookup();
}

void TListBoxItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool selected = IsSelected();
    if (selected)
        painter.fillRect(rect(), kSelectedFill);
    if (FPresentation) {
        FPresentation->Paint(painter, {FText, selected});
    } else if (!FText.isEmpty()) {
        DrawText(painter, rect().adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeading, FText);
    }
    // The focus shows on the current item, or on the part of it that the keyboard is on, so
    // the list itself draws no focus frame around its items.
    if (selected && ShowsFocus()) {
        const TControl *part = FocusedPart();
        // A part's mark stands a little off it, so the part's own ink never touches it.
        const QRect marked = part ? part->geometry().adjusted(-2, -2, 2, 2) & rect() : rect();
        const int inset = kFocusMarkWidth / 2 + 1;
        painter.setPen(QPen(kFocusMark, kFocusMarkWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(marked).adjusted(inset, inset, -inset, -inset));
    }
}

std::vector<TControl *> TListBoxItem::PartsInVisualOrder() const
{
    std::vector<TControl *> parts;
    if (!FPresentation)
        return parts;
    for (TControl *control : FPresentation->Controls())
        if (!control->isHidden())
            parts.push_back(control);
    // Where the parts are comes from the alignment; an item never placed is placed at its row's
    // size first (its widgets stay hidden, so nothing is painted).
    if (size().isEmpty() && FLayout && Height() > 0) {
        const int width = FList ? ListRowWidth() : int(DesignRect().width());
        FLayout->setGeometry(QRect(0, 0, std::max(width, 1), int(Height())));
    }
    std::stable_sort(parts.begin(), parts.end(), [](const TControl *a, const TControl *b) {
        const QRect ra = a->geometry();
        const QRect rb = b->geometry();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    return parts;
}

std::vector<TControl *> TListBoxItem::ClickableParts() const
{
    std::vector<TControl *> parts = PartsInVisualOrder();
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const TControl *part) { return !part->HasOnClick(); }),
                parts.end());
    return parts;
}
