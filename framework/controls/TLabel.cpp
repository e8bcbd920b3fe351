#include "TLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <cmath>

TLabel::TLabel(QWidget *parent)
    : TControl(parent)
{
    SetHitTest(false);
    SetSize(QSizeF(120, 17));
}

namespace {
struct TMeasured {
    QFont Font;
    QString Text;
    double Advance = 0;
    double Height = 0;
    bool Valid = false;
};

// Every templated item measures the same few texts, and status lines keep their first words,
// while shaping a text costs more than building the label: the last few measurements are
// kept (GUI thread only).
const TMeasured &Measure(const QFont &font, const QString &text)
{
    static std::array<TMeasured, 4> recent;
    static size_t next = 0;
    for (const TMeasured &measured : recent)
        if (measured.Valid && measured.Text == text && measured.Font == font)
            return measured;
    const QFontMetricsF metrics(font);
    TMeasured &slot = recent[next];
    slot = TMeasured{font, text, metrics.horizontalAdvance(text), metrics.height(), true};
    next = (next + 1) % recent.size();
    return slot;
}
} // namespace

void TLabel::SetText(const QString &text)
{
    if (FText == text)
        return;
    // Drawn in its own font and whole: only then do the kept words stay where they were.
    if (!FShown)
        FShown = TShownText{FText, FFitted && FFitted->Font == font() && !FFitted->Elided};
    FText = text;
    FFitted.reset();
    if (FAutoSize)
        FitToText();
    UpdateChangedText();
    NotifyAccessibleNameChanged(this);
}

bool TLabel::IsOneLineFromLeft() const
{
    return !FWordWrap && FTextAlign == TTextAlign::Leading && layoutDirection() == Qt::LeftToRight
           && !FText.contains(QLatin1Char('\n'));
}

void TLabel::UpdateChangedText()
{
    // A status line changes at its end ("ListBox Item(s): 12" to "... 14"): the words it keeps
    // up to the last space they share stay where they were, so only the rest is repainted.
    const QString &before = FShown->Text;
    qsizetype same = 0;
    const qsizetype common = std::min(before.size(), FText.size());
    while (same < common && before[same] == FText[same])
        ++same;
    const qsizetype kept = same > 0 ? FText.lastIndexOf(QLatin1Char(' '), same - 1) + 1 : 0;
    if (FAutoSize || kept <= 0 || !FShown->Whole || !IsOneLineFromLeft() || before.contains(QLatin1Char('\n'))) {
        update();
        FShown.reset();
        return;
    }
    const int left = std::max(0, int(std::floor(Measure(font(), FText.left(kept)).Advance)) - 1);
    update(QRect(left, 0, width() - left, height()));
    // Whether the text still fits in the label's own font is measured once per turn of the
    // event loop, however often the text changed in it (a click writes the count line twice),
    // and before the repaint: the queued call is delivered before the window's update request,
    // which Qt posts at a lower priority.
    if (!FFitCheckPending) {
        FFitCheckPending = true;
        QMetaObject::invokeMethod(this, &TLabel::CheckFitBeforeRepaint, Qt::QueuedConnection);
    }
}

void TLabel::CheckFitBeforeRepaint()
{
    FFitCheckPending = false;
    FShown.reset();
    // A text that now needs a smaller font moves all of its words.
    if (const TFittedText &now = Fitted(); now.Font != font() || now.Elided)
        update();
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
    FFitted.reset();
    update();
}

void TLabel::SetTextAlign(TTextAlign align)
{
    FTextAlign = align;
    update();
}

QSize TLabel::sizeHint() const
{
    const TMeasured &measured = Measure(font(), FText);
    return QSize(int(std::ceil(measured.Advance)), int(std::ceil(measured.Height)));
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
    if (event->type() != QEvent::FontChange)
        return;
    FFitted.reset();
    if (FAutoSize)
        FitToText();
}

void TLabel::resizeEvent(QResizeEvent *event)
{
    TControl::resizeEvent(event);
    FFitted.reset();
}

int TLabel::TextFlags() const
{
    int flags = Qt::AlignVCenter | (FWordWrap ? Qt::TextWordWrap : 0);
    switch (FTextAlign) {
    case TTextAlign::Leading: flags |= Qt::AlignLeading; break;
    case TTextAlign::Center: flags |= Qt::AlignHCenter; break;
    case TTextAlign::Trailing: flags |= Qt::AlignTrailing; break;
    }
    return flags;
}

const TFittedText &TLabel::Fitted()
{
    if (FFitted)
        return *FFitted;
    // A label that sizes itself to its text always fits.
    FFitted = FAutoSize ? TFittedText{font(), FText, false} : FitText(font(), FText, size(), TextFlags());
    HintWholeTextWhileElided(this, *FFitted, FText, FElidedHint);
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
    if (IsOneLineFromLeft()) {
        // One line from the left edge needs no layout pass: status lines repaint on every
        // change of the list, and laying out their text cost more than the rest of the paint.
        const QFontMetricsF metrics(fitted.Font);
        painter.setClipRect(rect());
        painter.drawText(QPointF(0, (height() - metrics.height()) / 2 + metrics.ascent()), fitted.Text);
        return;
    }
    painter.drawText(rect(), TextFlags(), fitted.Text);
}
