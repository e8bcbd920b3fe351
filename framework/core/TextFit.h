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
// Closest letter spacing a caption is set in, in percent of the font's own advances. 95 % takes
// about 0.03 em off each letter of a sans text (advances of 0.5 to 0.6 em), the tight end of
// the tracking that type is set with at text sizes; closer, the side bearings of letters such
// as m, n, i and l (0.05 to 0.09 em) are mostly gone at 9 pt and the stems of neighbours run
// together: the text reads as condensed, no longer as the window's own type.
constexpr int kTightestLetterSpacing = 95;

// Fits text, laid out with the Qt::AlignmentFlag / Qt::TextFlag flags (word wrap included),
// into box: in the font as it is when the text fits; else at the largest size that fits, in
// half-point steps from the font's own, each one measured, where at each size a text that is
// a little too wide (by at most what kTightestLetterSpacing takes off) is first set with its letters closer together (down to
// kTightestLetterSpacing) before a smaller size is tried; elided at kSmallestFittedPointSize as
// a last resort. A font without a point size (pixel-sized) is only tightened, never shrunk,
// and a font that has a letter spacing of its own is kept as it is. Text is measured as a
// painter on device lays it out (null: the font as it is), from the layouts DrawText keeps.
// With TFitHeight::Ink the text's height is that of its glyphs' ink rather than of its lines:
// for a caption that is placed by its ink (see TextInkRect), whose lines may reach past the
// box where they hold no ink.
class QPaintDevice;
enum class TFitHeight { Lines, Ink };
TFittedText FitText(const QFont &font, const QString &text, const QSizeF &box, int flags, const QPaintDevice *device = nullptr,
                    TFitHeight height = TFitHeight::Lines);

// Keeps widget's hint in step with how its text is drawn: the whole text as the hint while
// wanted (the text is elided, or for a caption also set smaller or tighter), unless the widget
// has a hint of its own; no hint again once it is not, whatever the text became. givenHint
// remembers the hint given, empty for none, between calls.
class QWidget;
void HintWholeText(QWidget *widget, bool wanted, const QString &whole, QString &givenHint);
