#include "TLabel.h"

#include "TextDraw.h"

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
    if (Text() == text)
        return;
    StoreText(text);
    update();
    NotifyAccessibleNameChanged(this);
    Keep("Text");
}

void TLabel::StoreText(const QString &text)
{
    FText = text;
    FFitted.reset();
    if (FAutoSize)
        FitToText();
}

bool TLabel::IsOneLineFromLeft() const
{
    return !FWordWrap && FTextAlign == TTextAlign::Leading && layoutDirection() == Qt::LeftToRight
           && !FText.contains(QLatin1Char('\n'));
}

void TLabel::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    if (autoSize)
        FitToText();
    Keep("AutoSize");
}

void TLabel::SetWordWrap(bool wordWrap)
{
    FWordWrap = wordWrap;
    FFitted.reset();
    update();
    Keep("WordWrap");
}

void TLabel::SetTextAlign(TTextAlign align)
{
    FTextAlign = align;
    update();
    Keep("TextAlign");
}

QSize TLabel::sizeHint() const
{
    // On one line, from the layout the label then draws (kept: every templated item sizes the
    // same few texts, and shaping a text costs more than building a label).
    const QSizeF needed = TextBoundingSize(font(), this, QSizeF(), 0, FText);
    return QSize(int(std::ceil(needed.width())), int(std::ceil(needed.height())));
}

void TLabel::FitToText()
{
    // The size follows the text: what is kept is the text.
    const TUnkept derived(this);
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
    if (event->type() != QEvent::FontChange)
        return;
    FFitted.reset();
    if (FAutoSize)
        FitToText();
}

void TLabel::resizeEvent(QResizeEvent *event)
{
    TControl::resizeEvent(event);
    // Text that fitted whole in the label's own font still fits in a box as large as it was
    // measured to need (wrapping at any width from there up breaks the same lines or fewer):
    // a window resize then measures none of its status lines again.
    const bool stillFits = FFitted && !FFitted->Elided && FFitted->Font == font() && !FFitted->Needed.isEmpty()
                           && FFitted->Needed.width() <= width() && FFitted->Needed.height() <= height();
    if (!stillFits)
        FFitted.reset();
}

int TLabel::TextFlags() const
{
    return TextFlagsFor(FTextAlign, FWordWrap);
}

const TFittedText &TLabel::Fitted()
{
    if (FFitted)
        return *FFitted;
    // A label that sizes itself to its text always fits.
    FFitted = FAutoSize ? TFittedText{font(), FText, false, QSizeF()} : FitText(font(), FText, size(), TextFlags(), this);
    HintWholeText(this, FFitted->Elided, FText, FElidedHint);
    return *FFitted;
}

void TLabel::paintEvent(QPaintEvent *)
{
    if (FText.isEmpty() || Opacity() <= 0)
        return;
    const TFittedText &fitted = Fitted();
    QPainter painter(this);
    painter.setOpacity(Opacity());
    painter.setFont(fitted.Font);
    painter.setPen(palette().color(QPalette::WindowText));
    DrawText(painter, rect(), TextFlags(), fitted.Text);
}
