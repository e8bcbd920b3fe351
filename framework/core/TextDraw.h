#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class QFont;
class QPaintDevice;
class QPainter;

// Draws text in rect with the Qt::AlignmentFlag / Qt::TextFlag flags, in the painter's font and
// pen, pixel for pixel as QPainter::drawText(rect, flags, text) does. The layouts of the texts
// drawn or measured last are kept (GUI thread only): repainting a text that is on screen does
// not shape it again, where QPainter shapes and lays out every text on every paint. Texts whose
// look depends on more than their layout (tabs, mnemonics, justification, a painter that is
// not left to right, a decorated font) are handed to QPainter as they are.
//
// Qt version: the placement (line breaking, the line width of an unwrapped text, alignment,
// leading spaces, which lines a clipping rect shows) is that of QPainter::drawText in Qt 6.4,
// the version this program is built and tested with, and is exact for it only: Qt may change
// it in any release. tests/window/tst_text.cpp compares the two pixel for pixel, and is what
// to run first on another Qt; where it fails, the layout here must follow that Qt's.
void DrawText(QPainter &painter, const QRectF &rect, int flags, const QString &text);

// What QFontMetricsF(font).boundingRect(QRectF(QPointF(), box), flags, text).size() gives,
// for font as a painter on device draws it (device null: the font as it is), from the same
// kept layouts: a text measured to fit is then drawn without being shaped again.
QSizeF TextBoundingSize(const QFont &font, const QPaintDevice *device, const QSizeF &box, int flags, const QString &text);

// Where the glyphs of text laid out as TextBoundingSize measures it put ink: their bounding
// boxes, in the coordinates of that size's box (lines left-aligned from its top). For texts
// the layouts are not kept for, the whole of that box.
QRectF TextInkRect(const QFont &font, const QPaintDevice *device, const QSizeF &box, int flags, const QString &text);

// Where, from the left of its line, a text drawn on one line by DrawText in font on device
// puts the edge before its character at position (QTextLine::cursorToX), from the layout it is
// drawn from: the text is measured as it is drawn, kerning and shaping across the edge
// included. Left-to-right texts that DrawText keeps layouts for; otherwise -1.
qreal TextCursorX(const QFont &font, const QPaintDevice *device, const QString &text, int position);
