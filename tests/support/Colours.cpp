/*
 * Contrast compares two colours by the Luminance of each, which is taken from linearised channels;
 * MostFrequent works separately, on pixel counts.
 */
#include "Colours.h"

#include <QColor>

#include <algorithm>
#include <cmath>

double Luminance(const QColor &colour)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // Black on white gives 1.05 / 0.05 = 21; the offset also keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor MostFrequent(const QHash<QRgb, int> &counts)
{
    QRgb colour = 0;
    int most = -1;
    // On a tie the first colour met wins, and QHash order is arbitrary.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), colour = it.key();
    // This constructor ignores alpha, so 0 becomes opaque black.
    return QColor(colour);
}
