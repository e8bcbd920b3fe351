#pragma once

// Colours as a reader sees them: relative luminance and contrast ratio as WCAG 2 defines them
// (sRGB), for the checks that a text or a focus mark stands out from what it covers.

#include <QHash>
#include <QRgb>

class QColor;

// 0 (black) to 1 (white).
double Luminance(const QColor &colour);

// 1 (the same) to 21 (black on white), whichever of the two is lighter.
double Contrast(const QColor &a, const QColor &b);

// The colour counted most often (a picture's background, a mark's own colour), from pixel
// counts by colour; black when there are none.
QColor MostFrequent(const QHash<QRgb, int> &counts);
