#include "TListBoxRow.h"

#include "TListBoxItem.h"
#include "TStylePool.h"
#include "TextDraw.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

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
// The mark on a part stands this far off it, so that the part's own pixels stay as they are.
constexpr int kPartMarkGap = 1;

// The keyboard's mark around part (in row coordinates) within a row of size row, on a device of
// the given pixel ratio: four bands, in whole device pixels, outside every device pixel the part
// touches. Each side takes the gap and the width where the row has room for them; where it has
// less (under the pictures, one pixel above the row's end), the band there is as thick as the
// room and touches the part, and never reaches into it.
std::array<QRectF, 4> PartMarkBands(const QRect &part, const QSize &row, double ratio)
{
    auto device = [ratio](double logical) { return logical * ratio; };
    const int left = int(std::floor(device(part.left())));
    const int top = int(std::floor(device(part.top())));
    const int right = int(std::ceil(device(part.x() + part.width())));
    const int bottom = int(std::ceil(device(part.y() + part.height())));
    const int width = int(std::floor(device(row.width())));
    const int height = int(std::floor(device(row.height())));
    const int band = std::max(1, int(std::lround(kFocusMarkWidth * ratio)));
    const int gap = std::max(1, int(std::lround(kPartMarkGap * ratio)));
    // Per side (left, top, right, bottom): how far from the part its band begins, and ends.
    int from[4], to[4];
    const int room[4] = {left, top, width - right, height - bottom};
    for (int side = 0; side < 4; ++side) {
        const int thick = std::clamp(room[side], 0, band);
        from[side] = std::clamp(room[side] - thick, 0, gap);
        to[side] = from[side] + thick;
    }
    auto logical = [ratio](int x1, int y1, int x2, int y2) { return QRectF(x1 / ratio, y1 / ratio, (x2 - x1) / ratio, (y2 - y1) / ratio); };
    const int outerLeft = left - to[0], outerTop = top - to[1], outerRight = right + to[2], outerBottom = bottom + to[3];
    return {logical(outerLeft, outerTop, left - from[0], outerBottom), logical(outerLeft, outerTop, outerRight, top - from[1]),
            logical(right + from[2], outerTop, outerRight, outerBottom), logical(outerLeft, bottom + from[3], outerRight, outerBottom)};
}
} // namespace

TListBoxRow::TListBoxRow(QWidget *parent)
    : TControl(parent)
    , FLayout(new TAlignedLayout(this))
{
    FLayout->SetRootNode(nullptr);
    hide();
}

TListBoxRow::~TListBoxRow()
{
    if (FPresentation) {
        if (FItem)
            FPresentation->UnbindControls();
        // The parts go with the row, now, as its other children do.
        for (TControl *part : FPresentation->Controls())
            delete part;
    }
    if (FItem && FItem->FRow == this)
        FItem->FRow = nullptr;
}

void TListBoxRow::Bind(TListBoxItem *item)
{
    FItem = item;
    item->FRow = this;
    setObjectName(item->objectName());
    if (item->FStyleLookup.isEmpty()) {
        // No template (yet: an item is often put into its list before it gets one): the parts
        // wait, hidden, for an item of theirs, and are not built twice.
        if (FPresentation) {
            FLayout->SetRootNode(nullptr);
            FPresentation->SetParked(true);
        }
        UpdatePalette();
        update();
        return;
    }
    if (!FPresentation || FBuiltLookup != item->FStyleLookup) {
        Build();
        return;
    }
    if (FPresentation->Parked()) {
        FPresentation->SetParked(false);
        FLayout->SetRootNode(FPresentation->RootNode());
    }
    ShowItem();
}

void TListBoxRow::BindAgain(TListBoxItem *item)
{
    const bool shown = FPresentation && !FPresentation->Parked() && !item->FStyleLookup.isEmpty()
                       && FBuiltLookup == item->FStyleLookup && item->FPartStates
                       && item->FPartCount == FPresentation->ControlCount();
    if (!shown) {
        Bind(item);
        return;
    }
    FItem = item;
    item->FRow = this;
    FPresentation->BindStates(item->FPartStates.get());
    UpdatePalette();
}

void TListBoxRow::TemplateChanged()
{
    // What the item's parts were given goes with the old presentation.
    if (FPresentation)
        FPresentation->UnbindControls();
    FItem->FPartStates.reset();
    FItem->FPartCount = 0;
    const bool waiting = FPresentation && FPresentation->Parked() && FBuiltLookup == FItem->FStyleLookup;
    if (waiting || FItem->FStyleLookup.isEmpty())
        Bind(FItem);
    else
        Build();
}

void TListBoxRow::Build()
{
    FLayout->SetRootNode(nullptr); // the old tree goes first
    if (FPresentation)
        FPresentation->UnbindControls();
    FPresentation.reset();
    FAppliedKeys.clear();
    FBuiltLookup = FItem->FStyleLookup;
    if (TStyleResource resource = TStylePool::FindResource(FItem->FStyleLookup, this)) {
        FPresentation = std::make_unique<TStylePresentation>(std::move(resource), this);
        ShowItem();
    }
    FLayout->SetRootNode(FPresentation ? FPresentation->RootNode() : nullptr);
    UpdatePalette();
    update();
}

void TListBoxRow::ShowItem()
{
    // Texts that another item's style data gave go back to the template's.
    for (const QString &key : std::as_const(FAppliedKeys))
        if (!FItem->StylesData(key).isValid())
            FPresentation->ResetStyleData(key);
    FAppliedKeys.clear();
    FItem->MakePartStates(FPresentation->ControlCount());
    // The states first: a text written on a part stays over the style data's.
    FPresentation->ShowStates(FItem->FPartStates.get());
    for (int i = 0; i < FItem->StylesDataCount(); ++i) {
        FPresentation->ApplyStyleData(FItem->StylesDataKey(i), FItem->StylesDataValue(i));
        FAppliedKeys << FItem->StylesDataKey(i);
    }
    UpdatePalette();
    update();
}

void TListBoxRow::ApplyStyleData(const QString &key, const QVariant &value)
{
    if (!FPresentation || FPresentation->Parked())
        return;
    if (!FAppliedKeys.contains(key))
        FAppliedKeys << key;
    if (FPresentation->ApplyStyleData(key, value))
        update();
}

void TListBoxRow::ItemTextChanged()
{
    if (FItem)
        setObjectName(FItem->objectName());
    update();
}

void TListBoxRow::Unbind()
{
    // Under the pointer it is hidden first: a part there gets its Leave, and its animation
    // writes where it stopped into the item's state, before the parts let go of it. Any other
    // row may stay shown where it is, out of the view (see TRowRealization).
    if (IsUnderPointer())
        hide();
    if (FPresentation)
        FPresentation->UnbindControls();
    if (FItem && FItem->FRow == this)
        FItem->FRow = nullptr;
    FItem = nullptr;
    FLook = TRowLook();
}

bool TListBoxRow::IsUnderPointer() const
{
    if (underMouse())
        return true;
    if (!AnyMouseOver())
        return false;
    return IsMouseOver() || (FPresentation && FPresentation->AnyControl([](const TControl *part) { return part->IsMouseOver(); }));
}

void TListBoxRow::SetLook(const TRowLook &look)
{
    if (FLook == look)
        return;
    const bool selectionChanged = FLook.Selected != look.Selected;
    FLook = look;
    if (selectionChanged)
        UpdatePalette();
    update();
}

void TListBoxRow::UpdatePalette()
{
    // The parts draw in the item's text colours; under a dark palette those are light, and
    // would vanish on the light fill. Unselected, or where the list's text is that dark
    // already, the row takes its list's colours (a palette of its own is sent to every part).
    const QPalette &inherited = parentWidget() ? parentWidget()->palette() : palette();
    const bool own = FItem && FLook.Selected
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
}

void TListBoxRow::changeEvent(QEvent *event)
{
    TControl::changeEvent(event);
    // The list's colours changed under a row that took them: its text may need its own now.
    if (event->type() == QEvent::PaletteChange && !testAttribute(Qt::WA_SetPalette) && FItem && FLook.Selected) {
        UpdatePalette();
        update();
    }
}

void TListBoxRow::paintEvent(QPaintEvent *)
{
    if (!FItem)
        return;
    QPainter painter(this);
    const bool selected = FLook.Selected;
    if (selected)
        painter.fillRect(rect(), kSelectedFill);
    if (FPresentation && !FPresentation->Parked()) {
        FPresentation->Paint(painter, {FItem->FText, selected});
    } else if (!FItem->FText.isEmpty()) {
        DrawText(painter, rect().adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeading, FItem->FText);
    }
    // The focus shows on the current item, or on the part of it that the keyboard is on, so
    // the list itself draws no focus frame around its items.
    if (selected && FLook.Focused) {
        const TControl *part = FLook.FocusedPart;
        if (part && part->parentWidget() != this)
            part = nullptr;
        if (part) {
            const double ratio = painter.device()->devicePixelRatioF();
            for (const QRectF &band : PartMarkBands(part->geometry(), size(), ratio))
                painter.fillRect(band, kFocusMark);
        } else {
            const int inset = kFocusMarkWidth / 2 + 1;
            painter.setPen(QPen(kFocusMark, kFocusMarkWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
        }
    }
}

std::vector<TControl *> TListBoxRow::PartsInVisualOrder() const
{
    std::vector<TControl *> parts;
    if (!FPresentation || FPresentation->Parked())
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

QString TListBoxRow::CaptionText() const
{
    for (const TControl *part : PartsInVisualOrder())
        if (part->metaObject()->indexOfProperty("Text") >= 0)
            return part->property("Text").toString();
    return QString();
}

bool TListBoxRow::HasHeldPart() const
{
    return FPresentation && FPresentation->AnyControl([](const TControl *part) { return part->HasClickConnection(); });
}

void TListBoxRow::mousePressEvent(QMouseEvent *event)
{
    // Presses on the row, and on parts that take none, are the list's; a press queued for a
    // row that has since let go of its item is no one's.
    if (FItem && isVisible())
        event->ignore();
    else
        event->accept();
}

void TListBoxRow::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}
