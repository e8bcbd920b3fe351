#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Text fitted into a fixed box: the font, set tighter or smaller if the text does not fit in it
// as it is, and the text itself, elided only when even the smallest legible size is too wide.
struct TFittedText {
    QFont Font;
    QString Text;
    bool Elided = false;
    // The room the text was measured to need in Font, when it was measured and fits; empty
    // otherwise. The same text in the same font fits in any box at least this large.
    QSizeF Needed;
};

// Smallest point size a caption is shrunk to; below it the caption is elided instead.
constexpr double kSmallestFittedPointSize = 6.0;
// Closest letter spacing a caption is set in, in percent of the font's own advances.
constexpr int kTightestLetterSpacing = 90;

// Fits text, laid out with the Qt::AlignmentFlag / Qt::TextFlag flags (word wrap included),
// into box: in the font as it is when the text fits; else at the largest size that fits, in
// half-point steps from the font's own, each one measured, where at each size a text that is
// too wide by at most a tenth is first set with its letters closer together (down to
// kTightestLetterSpacing) before a smaller size is tried; elided at kSmallestFittedPointSize as
// a last resort. A font without a point size (pixel-sized) is only tightened, never shrunk,
// and a font that has a letter spacing of its own is kept as it is. Text is measured as a
// painter on device lays it out (null: the font as it is), from the layouts DrawText keeps.
class QPaintDevice;
TFittedText FitText(const QFont &font, const QString &text, const QSizeF &box, int flags, const QPaintDevice *device = nullptr);

// Advance and height of text set in font on one line. The last few texts measured are kept
// (GUI thread only): every templated item measures the same few texts, and status lines keep
// their first words, while shaping a text costs more than building a label.
struct TTextExtent {
    double Advance = 0;
    double Height = 0;
};
TTextExtent MeasureText(const QFont &font, const QString &text);

// Keeps widget's hint in step with fitted: the whole text as the hint while the text is
// elided (unless the widget has a hint of its own), no hint again once it is whole, whatever
// the text became. givenHint remembers the hint given, empty for none, between calls.
class QWidget;
void HintWholeTextWhileElided(QWidget *widget, const TFittedText &fitted, const QString &whole, QString &givenHint);
