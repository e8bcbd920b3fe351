/*
 * Draws one plain text through a cached static layout and can size itself to that text. Setters
 * and font changes clear FLayoutValid, and the next paint rebuilds the layout. With auto-size on,
 * text, font and size changes all lead to FitToText, which takes its size from sizeHint.
 */
#include "TLabel.h"

#include "Accessibility.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <cmath>
#include <optional>

TLabel::TLabel(QWidget *parent)
    : TControl(parent)
{
    // Mouse events pass through a label to the control beneath it.
    SetHitTest(false);
    SetSize(QSizeF(120, 17));
}

void TLabel::SetText(const QString &text)
{
    if (FText == text)
        return;
    FText = text;
    FLayoutValid = false;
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
    FLayoutValid = false;
    update();
}

void TLabel::SetTextAlign(TTextAlign align)
{
    FTextAlign = align;
    update();
}

QSize TLabel::sizeHint() const
{
    // Every templated item measures the same few texts, and shaping a text costs more than
    // building the label, so the last few measurements are kept (GUI thread only).
    struct TMeasured {
        QFont Font;
        QString Text;
        QSize Size;
    };
    static std::array<std::optional<TMeasured>, 4> recent;
    static size_t next = 0;
    const QFont labelFont = font();
    for (const auto &measured : recent)
        if (measured && measured->Text == FText && measured->Font == labelFont)
            return measured->Size;
    const QFontMetricsF metrics(labelFont);
    // Rounded up so that no part of a glyph is cut: an advance of 40.2 gives 41. Word wrap plays
    // no part in this size.
    const QSize size(int(std::ceil(metrics.horizontalAdvance(FText))), int(std::ceil(metrics.height())));
    recent[next] = TMeasured{labelFont, FText, size};
    // The slots are reused in turn, so a fifth distinct measurement replaces the oldest.
    next = (next + 1) % recent.size();
    return size;
}

void TLabel::FitToText()
{
    // SetSize comes back through DesignRectChanged, which would start a second fit without this
    // flag.
    FFitting = true;
    SetSize(QSizeF(sizeHint()));
    FFitting = false;
}

void TLabel::DesignRectChanged()
{
    // A size set from outside is replaced at once by the size of the text.
    if (FAutoSize && !FFitting)
        FitToText();
}

void TLabel::changeEvent(QEvent *event)
{
    TControl::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FLayoutValid = false;
        if (FAutoSize)
            FitToText();
    }
}

void TLabel::paintEvent(QPaintEvent *)
{
    if (FText.isEmpty() || Opacity() <= 0)
        return;
    // Only a wrapped layout depends on the width, so resizing an unwrapped label reuses it.
    if (!FLayoutValid || (FWordWrap && !qFuzzyCompare(FLaidOut.textWidth(), qreal(width())))) {
        FLaidOut.setText(FText);
        FLaidOut.setTextFormat(Qt::PlainText);
        FLaidOut.setTextWidth(FWordWrap ? width() : -1);
        FLaidOut.prepare(QTransform(), font());
        FLayoutValid = true;
    }
    const QSizeF size = FLaidOut.size();
    qreal x = 0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (FTextAlign) {
    // For a 50 wide text in a 120 wide label, x is 0 for Leading, 35 for Center and 70 for
    // Trailing; right-to-left swaps the outer two.
    case TTextAlign::Leading: x = rtl ? width() - size.width() : 0; break;
    case TTextAlign::Center: x = (width() - size.width()) / 2; break;
    case TTextAlign::Trailing: x = rtl ? 0 : width() - size.width(); break;
    }
    QPainter painter(this);
    painter.setOpacity(Opacity());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setClipRect(rect());
    painter.drawStaticText(QPointF(x, (height() - size.height()) / 2), FLaidOut);
}
