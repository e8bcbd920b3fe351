#include "TListBoxRow.h"

#include "TListBox.h"
#include "TListBoxItem.h"
#include "TStylePool.h"
#include "TextDraw.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include <algorithm>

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

TListBoxRow::TListBoxRow(TListBoxItem *item, QWidget *parent)
    : TControl(parent)
    , FItem(item)
    , FLayout(new TAlignedLayout(this))
{
    FLayout->SetRootNode(nullptr);
    hide();
    setObjectName(item->objectName());
    item->FRow = this;
}

TListBoxRow::~TListBoxRow()
{
    if (FPresentation)
        FPresentation->BindControls(nullptr);
    if (FItem && FItem->FRow == this)
        FItem->FRow = nullptr;
    // The parts go with the row, now, as its other children do.
    if (FPresentation)
        for (TControl *part : FPresentation->Controls())
            delete part;
}

void TListBoxRow::Build()
{
    FLayout->SetRootNode(nullptr); // the old tree goes first
    if (FPresentation)
        FPresentation->BindControls(nullptr);
    FPresentation.reset();
    FTemplateStates.reset();
    FBuiltLookup = FItem->FStyleLookup;
    FAppliedKeys.clear();
    if (TStyleResource resource = TStylePool::FindResource(FItem->FStyleLookup, this)) {
        FPresentation = std::make_unique<TStylePresentation>(std::move(resource), this);
        FTemplateStates = FPresentation->ControlStates();
        for (const auto &pair : std::as_const(FItem->FStylesData)) {
            FPresentation->ApplyStyleData(pair.first, pair.second);
            FAppliedKeys << pair.first;
        }
        BindParts();
    }
    FLayout->SetRootNode(FPresentation ? FPresentation->RootNode() : nullptr);
    SelectionChanged();
}

void TListBoxRow::BindParts()
{
    if (!FItem->FPartStates) {
        const int count = FPresentation->ControlCount();
        FItem->FPartStates = std::make_unique<TControlState[]>(size_t(count));
        std::copy(FTemplateStates.get(), FTemplateStates.get() + count, FItem->FPartStates.get());
    }
    FPresentation->BindControls(FItem->FPartStates.get());
}

void TListBoxRow::ApplyStyleData(const QString &key, const QVariant &value)
{
    if (!FAppliedKeys.contains(key))
        FAppliedKeys << key;
    if (FPresentation && FPresentation->ApplyStyleData(key, value))
        update();
}

void TListBoxRow::Unbind()
{
    hide();
    if (FPresentation) {
        for (TControl *part : FPresentation->Controls())
            part->StopAnimations();
        FPresentation->BindControls(nullptr);
    }
    if (FItem && FItem->FRow == this)
        FItem->FRow = nullptr;
    FItem = nullptr;
}

void TListBoxRow::Bind(TListBoxItem *item)
{
    FItem = item;
    item->FRow = this;
    setObjectName(item->objectName());
    bool sameKeys = FBuiltLookup == item->FStyleLookup && FAppliedKeys.size() == item->FStylesData.size();
    for (int i = 0; sameKeys && i < FAppliedKeys.size(); ++i)
        sameKeys = FAppliedKeys[i] == item->FStylesData[i].first;
    if (!sameKeys || !FPresentation) {
        Build();
        return;
    }
    for (const auto &pair : std::as_const(item->FStylesData))
        FPresentation->ApplyStyleData(pair.first, pair.second);
    BindParts();
    SelectionChanged();
}

void TListBoxRow::Retire()
{
    // Hidden first: a part under the pointer gets its Leave, and its animation writes where it
    // stopped into the item's state, before the parts let go of it.
    Unbind();
    deleteLater();
}

void TListBoxRow::SelectionChanged()
{
    // The parts draw in the item's text colours; under a dark palette those are light, and
    // would vanish on the light fill. Unselected, or where the list's text is that dark
    // already, the row takes its list's colours (a palette of its own is sent to every part).
    const QPalette &inherited = parentWidget() ? parentWidget()->palette() : palette();
    const bool own = FItem && FItem->IsSelected()
                     && (inherited.color(QPalette::WindowText) != kSelectedText
                         || inherited.color(QPalette::Text) != kSelectedText);
    if (own && !testAttribute(Qt::WA_SetPalette)) {
        QPalette onFill;
        onFill.setColor(QPalette::WindowText, kSelectedText);
        onFill.setColor(QPalette::Text, kSelectedText);
        setPalette(onFill);
    } else if (!own && testAttribute(Qt::WA_SetPalette)) {
        setPalette(QPalette());
    }
    update();
}

void TListBoxRow::changeEvent(QEvent *event)
{
    TControl::changeEvent(event);
    // The list's colours changed under a row that took them: its text may need its own now.
    if (event->type() == QEvent::PaletteChange && !testAttribute(Qt::WA_SetPalette) && FItem && FItem->IsSelected())
        SelectionChanged();
}

void TListBoxRow::paintEvent(QPaintEvent *)
{
    if (!FItem)
        return;
    QPainter painter(this);
    const bool selected = FItem->IsSelected();
    if (selected)
        painter.fillRect(rect(), kSelectedFill);
    if (FPresentation) {
        FPresentation->Paint(painter, {FItem->FText, selected});
    } else if (!FItem->FText.isEmpty()) {
        DrawText(painter, rect().adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeading, FItem->FText);
    }
    // The focus shows on the current item, or on the part of it that the keyboard is on, so
    // the list itself draws no focus frame around its items.
    TListBox *list = FItem->ListBox();
    if (selected && list && list->hasFocus()) {
        const TControl *part = list->FocusedPart();
        if (part && part->parentWidget() != this)
            part = nullptr;
        // A part's mark stands a little off it, so the part's own ink never touches it.
        const QRect marked = part ? part->geometry().adjusted(-2, -2, 2, 2) & rect() : rect();
        const int inset = kFocusMarkWidth / 2 + 1;
        painter.setPen(QPen(kFocusMark, kFocusMarkWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(marked).adjusted(inset, inset, -inset, -inset));
    }
}

std::vector<TControl *> TListBoxRow::PartsInVisualOrder() const
{
    std::vector<TControl *> parts;
    if (!FPresentation)
        return parts;
    for (TControl *control : FPresentation->Controls())
        if (!control->isHidden())
            parts.push_back(control);
    // Where the parts are comes from the alignment, which a hidden row has not run yet (its
    // widgets stay hidden, so nothing is painted).
    if (isHidden())
        FLayout->setGeometry(rect());
    std::stable_sort(parts.begin(), parts.end(), [](const TControl *a, const TControl *b) {
        const QRect ra = a->geometry();
        const QRect rb = b->geometry();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    return parts;
}

void TListBoxRow::mousePressEvent(QMouseEvent *event)
{
    TListBox *list = FItem ? FItem->ListBox() : nullptr;
    if (event->button() == Qt::LeftButton && list) {
        event->accept();
        list->ItemPressed(FItem);
        return;
    }
    TControl::mousePressEvent(event);
}
