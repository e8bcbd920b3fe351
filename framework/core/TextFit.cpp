#include "TextFit.h"

#include "TextDraw.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QWidget>

#include <cmath>
#include <optional>

namespace {
// Whether text fits in box; needed gets the room it takes.
bool Fits(const QFont &font, const QString &text, const QSizeF &box, int flags, const QPaintDevice *device, TFitHeight height,
          QSizeF *needed)
{
    // Wrapped text is measured at the box's width; one line by its own advance. The height is
    // what the glyphs need, without the leading after the last line, which may overhang.
    *needed = TextBoundingSize(font, device, box, flags, text);
    if (height == TFitHeight::Ink)
        needed->setHeight(TextInkRect(font, device, box, flags, text).height());
    return needed->width() <= box.width() && needed->height() <= box.height();
}

// Text in font, or in font with its letters set closer together, when either fits. A text a
// little too wide is tightened rather than set smaller, as type is tightened before it is
// truncated: the letters keep the size of the rest of the window, and a text drawn in the
// font engine that is loaded already costs no other to be loaded (a smaller size is one more
// font to load before the first frame).
std::optional<TFittedText> FitAtSize(const QFont &font, const QString &text, const QSizeF &box, int flags,
                                     const QPaintDevice *device, TFitHeight height)
{
    QSizeF needed;
    if (Fits(font, text, box, flags, device, height, &needed))
        return TFittedText{font, text, false, needed};
    const bool ownSpacing = font.letterSpacing() == 0
                            || (font.letterSpacingType() == QFont::PercentageSpacing && font.letterSpacing() == 100);
    if (!ownSpacing || needed.height() > box.height() || needed.width() * kTightestLetterSpacing / 100 > box.width())
        return std::nullopt;
    // Advances scale with the spacing: the first percentage tried is the one that should just
    // fit, and rounding in the glyphs' advances may take a point more.
    QFont tighter = font;
    for (int percent = std::min(99, int(std::floor(100 * box.width() / needed.width()))); percent >= kTightestLetterSpacing;
         --percent) {
        tighter.setLetterSpacing(QFont::PercentageSpacing, percent);
        if (Fits(tighter, text, box, flags, device, height, &needed))
            return TFittedText{tighter, text, false, needed};
    }
    return std::nullopt;
}
} // namespace

TFittedText FitText(const QFont &font, const QString &text, const QSizeF &box, int flags, const QPaintDevice *device,
                    TFitHeight height)
{
    if (text.isEmpty())
        return {font, text, false, QSizeF()};
    if (std::optional<TFittedText> fitted = FitAtSize(font, text, box, flags, device, height))
        return *std::move(fitted);
    if (font.pointSizeF() <= 0)
        return {font, text, false, QSizeF()};
    QFont smaller = font;
    // Half-point steps from just below the font's size; rounding the size the font really
    // gets may undo a step, so every size is measured as the font is drawn.
    for (double size = std::ceil(font.pointSizeF() * 2 - 1) / 2; size >= kSmallestFittedPointSize; size -= 0.5) {
        smaller.setPointSizeF(size);
        if (std::optional<TFittedText> fitted = FitAtSize(smaller, text, box, flags, device, height))
            return *std::move(fitted);
    }
    smaller.setPointSizeF(kSmallestFittedPointSize);
    const QString elided = QFontMetricsF(smaller).elidedText(text, Qt::ElideRight, box.width(), flags & Qt::TextShowMnemonic);
    return {smaller, elided, elided != text, QSizeF()};
}

void HintWholeText(QWidget *widget, bool wanted, const QString &whole, QString &givenHint)
{
    const QString hint = wanted ? whole : QString();
    if (hint == givenHint)
        return;
    // The hint is this function's only while the widget still shows the one it gave, or none:
    // a hint set by anyone else stays. The text may have changed since (a status line): the
    // hint given for the old text is what is taken back.
    const bool ours = widget->toolTip() == givenHint || widget->toolTip().isEmpty();
    givenHint = ours ? hint : QString();
    if (ours)
        widget->setToolTip(hint);
}
