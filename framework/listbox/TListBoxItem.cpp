#include "TListBoxItem.h"

#include "TStylePool.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {
// Selection colour of the list's rows, as the desktop style of the platform draws it. The fill
// is light under every palette, so what is written on it is dark (the template's own text
// turns black there too).
const QColor kSelectedFill(204, 232, 255);
const QColor kSelectedText(Qt::black);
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
        painter.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeading, FText);
    }
    // The focus shows on the current item, so the list itself draws no focus frame.
    if (selected && ShowsFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        option.backgroundColor = kSelectedFill;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
