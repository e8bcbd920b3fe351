#include "TLabel.h"

#include "Accessibility.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

TLabel::TLabel(QWidget *parent)
    : TControl(parent)
{
    SetHitTest(false);
    SetSize(QSizeF(120, 17));
}

void TLabel::SetText(const QString &text)
{
    if (FText == text)
        return;
    FText = text;
    if (FAutoSize)
        FitToText();
    update();
    NotifyAccessibleNameChanged(this);
}

void TLabel::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    if (autoSize)
        FitToText();
}

void TLabel::SetWordWrap(bool wordWrap)
{
    FWordWrap = wordWrap;
    update();
}

void TLabel::SetTextAlign(TTextAlign align)
{
    FTextAlign = align;
    update();
}

QSize TLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(FText))), int(std::ceil(metrics.height())));
}

void TLabel::FitToText()
{
    FFitting = true;
    SetSize(QSizeF(sizeHint()));
    FFitting = false;
}

void TLabel::DesignRectChanged()
{
    if (FAutoSize && !FFitting)
        FitToText();
}

void TLabel::changeEvent(QEvent *event)
{
    TControl::changeEvent(event);
    if (event->type() == QEvent::FontChange && FAutoSize)
        FitToText();
}

void TLabel::paintEvent(QPaintEvent *)
{
    if (FText.isEmpty() || Opacity() <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(Opacity());
    int flags = Qt::AlignVCenter | (FWordWrap ? Qt::TextWordWrap : 0);
    switch (FTextAlign) {
    case TTextAlign::Leading: flags |= Qt::AlignLeading; break;
    case TTextAlign::Center: flags |= Qt::AlignHCenter; break;
    case TTextAlign::Trailing: flags |= Qt::AlignTrailing; break;
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), flags, FText);
}
