#include "TListBoxItem.h"

#include "TListBox.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

QWidget *TListBoxItem::StorageFor(QObject *owner)
{
    if (auto *list = qobject_cast<TListBox *>(owner))
        return list->NewItemSlot();
    return qobject_cast<QWidget *>(owner);
}

namespace {
// Selection colour of the list's rows, as the desktop style of the platform draws it.
const QColor kSelectedFill(204, 232, 255);
} // namespace

TListBoxItem::TListBoxItem(QObject *owner)
    : TControl(StorageFor(owner))
{
    hide();
    SetSize(QSizeF(0, 19));
}

TListBoxItem::~TListBoxItem()
{
    if (FListBox)
        FListBox->RemoveObject(this);
    if (FPresentation)
        FPresentation->ReleaseControlsToHost();
}

void TListBoxItem::SetText(const QString &text)
{
    if (FText == text)
        return;
    FText = text;
    update();
}

void TListBoxItem::SetParent(TListBox *list)
{
    if (FListBox == list)
        return;
    if (FListBox)
        FListBox->RemoveObject(this);
    if (!list)
        return;
    // List order must follow container order so that each container's shown rows stay
    // consecutive; an item made earlier than the last one is moved to the newest slot.
    if (list->Count() > 0 && parentWidget() != list->FItems.back()->parentWidget()) {
        QWidget *slot = list->NewItemSlot();
        if (parentWidget() != slot) {
            setParent(slot);
            hide();
        }
    }
    list->AppendItem(this);
    if (FNeedStyle || (!FStyleLookup.isEmpty() && !FPresentation))
        ApplyStyleLookup();
}

bool TListBoxItem::IsSelected() const
{
    return FListBox && FListBox->Selected() == this;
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
    if (FListBox)
        ApplyStyleLookup();
}

void TListBoxItem::ApplyStyleLookup()
{
    FNeedStyle = false;
    FPresentation.reset();
    if (TStyleResource resource = TStyleManager::FindResource(FStyleLookup, this)) {
        FPresentation = std::make_unique<TStylePresentation>(std::move(resource), this);
        for (const auto &pair : std::as_const(FStylesData))
            FPresentation->ApplyStyleData(pair.first, pair.second);
    }
    RealignPresentation();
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

void TListBoxItem::RealignPresentation()
{
    if (FPresentation && isVisible())
        FPresentation->Realign(QRectF(rect()));
}

void TListBoxItem::DesignRectChanged()
{
    if (FListBox)
        FListBox->ItemHeightChanged(this);
}

void TListBoxItem::resizeEvent(QResizeEvent *event)
{
    TControl::resizeEvent(event);
    RealignPresentation();
}

void TListBoxItem::showEvent(QShowEvent *event)
{
    TControl::showEvent(event);
    if (FNeedStyle)
        ApplyStyleLookup();
    else
        RealignPresentation();
}

bool TListBoxItem::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        RealignPresentation();
        return true;
    }
    return TControl::event(event);
}

void TListBoxItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FListBox) {
        event->accept();
        FListBox->ItemPressed(this);
        return;
    }
    TControl::mousePressEvent(event);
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
    if (selected && FListBox->hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        option.backgroundColor = kSelectedFill;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
