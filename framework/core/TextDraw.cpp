#include "TextDraw.h"

#include <QFont>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace {
// The flags that change how a text is broken into lines; the rest only place the lines.
constexpr int kLayoutFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
// Flags whose drawing the kept layouts do not reproduce.
constexpr int kUnkeptFlags = Qt::AlignJustify | Qt::TextJustificationForced | Qt::TextExpandTabs
                             | Qt::TextForceLeftToRight | Qt::TextForceRightToLeft | Qt::TextSingleLine;
// Lines are as wide as this when the text is not wrapped (QPainter's own figure).
constexpr qreal kUnwrappedLineWidth = 0x01000000;

struct TLayoutKey {
    QString Text;
    QFont Font;
    int Dpi = 0;        // the device's that the font is resolved for; 0: the font as it is
    int Flags = 0;      // kLayoutFlags only
    qreal LineWidth = 0;
    Qt::LayoutDirection Direction = Qt::LeftToRight;

    bool operator==(const TLayoutKey &other) const
    {
        return Text == other.Text && Dpi == other.Dpi && Flags == other.Flags && LineWidth == other.LineWidth
               && Direction == other.Direction && Font == other.Font;
    }
};

size_t qHash(const TLayoutKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.Text, key.Font, key.Dpi, key.Flags, key.LineWidth, int(key.Direction));
}

// A text laid out once, as QPainter::drawText lays it out: every line, at the position that
// loop gives it; which of them a rect shows is worked out when it is drawn.
struct TLaidOut {
    QTextLayout Layout;
    std::vector<qreal> Bottoms; // the text's height down to the end of each line
    std::vector<qreal> Widths;  // each line's natural width

    TLaidOut(const TLayoutKey &key)
        : Layout(key.Text, key.Font)
    {
        QTextOption option = Layout.textOption();
        option.setTextDirection(key.Direction);
        option.setAlignment(Qt::AlignLeft);
        if (key.Flags & Qt::TextWrapAnywhere)
            option.setWrapMode(QTextOption::WrapAnywhere);
        Layout.setTextOption(option);
        Layout.setCacheEnabled(true);
        const qreal leading = QFontMetricsF(key.Font).leading();
        qreal height = -leading;
        Layout.beginLayout();
        for (QTextLine line = Layout.createLine(); line.isValid(); line = Layout.createLine()) {
            line.setLineWidth(key.LineWidth);
            height += leading;
            height = std::ceil(height);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent() + (line.leadingIncluded() ? std::max<qreal>(0, line.leading()) : 0);
            Bottoms.push_back(height);
            Widths.push_back(line.naturalTextWidth());
        }
        Layout.endLayout();
    }
};

// The layouts used last, in two generations: a layout used again moves to the young one; when
// that is full, the old one is dropped. At most 2 * kGenerationSize layouts are kept.
class TLayoutCache
{
public:
    const TLaidOut &Get(TLayoutKey &&key)
    {
        if (const auto found = FYoung.constFind(key); found != FYoung.constEnd())
            return *found.value();
        std::shared_ptr<const TLaidOut> laidOut;
        if (const auto found = FOld.constFind(key); found != FOld.constEnd())
            laidOut = found.value();
        else
            laidOut = std::make_shared<const TLaidOut>(key);
        if (FYoung.size() >= kGenerationSize) {
            FOld = std::move(FYoung);
            FYoung.clear();
        }
        return *FYoung.insert(std::move(key), std::move(laidOut)).value();
    }

    void Clear()
    {
        FYoung.clear();
        FOld.clear();
    }

private:
    static constexpr qsizetype kGenerationSize = 32;
    QHash<TLayoutKey, std::shared_ptr<const TLaidOut>> FYoung, FOld;
};

TLayoutCache &Layouts()
{
    static TLayoutCache cache;
    // The layouts hold font engines, which must go while the application and its font
    // database still exist, not at the end of the process: they are let go with each
    // application object.
    static bool clearedWithTheApplication = false;
    if (!clearedWithTheApplication) {
        clearedWithTheApplication = true;
        qAddPostRoutine([] {
            cache.Clear();
            clearedWithTheApplication = false;
        });
    }
    return cache;
}

bool Keepable(const QFont &font, int flags, const QString &text)
{
    if (flags & kUnkeptFlags)
        return false;
    if (font.underline() || font.overline() || font.strikeOut())
        return false;
    for (const QChar c : text) {
        // Tabs, carriage returns, mnemonics and length variants are what QPainter rewrites
        // before it lays a text out, besides line feeds (see KeyFor).
        if (c == u'\t' || c == u'\r' || c == u'\x9c')
            return false;
        if (c == u'&' && (flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)))
            return false;
    }
    return true;
}

TLayoutKey KeyFor(const QString &text, const QFont &font, int dpi, int flags, qreal width, Qt::LayoutDirection direction)
{
    const int layoutFlags = flags & kLayoutFlags;
    // A line feed breaks the line, as QPainter makes it do.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return {laidOut, font, dpi, layoutFlags, layoutFlags ? std::max<qreal>(0, width) : kUnwrappedLineWidth, direction};
}
} // namespace

void DrawText(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    if (text.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    const QFont &font = painter.font();
    // Widgets paint left to right, images in the direction of their text. Right to left,
    // QPainter mirrors the alignment and, aligned right, sets a line off by its leading spaces.
    const Qt::LayoutDirection direction = painter.layoutDirection();
    const bool rightToLeft = direction == Qt::RightToLeft
                             || (direction == Qt::LayoutDirectionAuto && (flags & Qt::AlignRight) && text.isRightToLeft());
    if (rightToLeft || !painter.device() || !Keepable(font, flags, text)) {
        painter.drawText(rect, flags, text);
        return;
    }
    const TLaidOut &laidOut = Layouts().Get(KeyFor(text, font, painter.device()->logicalDpiY(), flags, rect.width(), direction));
    // The lines QPainter draws: all of them when it does not clip, else those down to the
    // first one that reaches the bottom of the rect.
    const bool clips = !(flags & Qt::TextDontClip);
    size_t lines = laidOut.Bottoms.size();
    if (clips)
        for (size_t i = 0; i < laidOut.Bottoms.size(); ++i)
            if (laidOut.Bottoms[i] >= rect.height()) {
                lines = i + 1;
                break;
            }
    if (lines == 0)
        return;
    const qreal height = laidOut.Bottoms[lines - 1];
    qreal width = 0;
    for (size_t i = 0; i < lines; ++i)
        width = std::max(width, laidOut.Widths[i]);
    qreal yoff = 0, xoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = rect.height() - height;
    else if (flags & Qt::AlignVCenter)
        yoff = (rect.height() - height) / 2;
    if (flags & Qt::AlignRight)
        xoff = rect.width() - width;
    else if (flags & Qt::AlignHCenter)
        xoff = (rect.width() - width) / 2;
    const bool clip = clips && !rect.contains(QRectF(rect.x() + xoff, rect.y() + yoff, width, height));
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    for (size_t i = 0; i < lines; ++i) {
        const QTextLine line = laidOut.Layout.lineAt(int(i));
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = rect.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (rect.width() - advance) / 2;
        line.draw(&painter, QPointF(rect.x() + x, rect.y() + yoff));
    }
    if (clip)
        painter.restore();
}

QSizeF TextBoundingSize(const QFont &font, const QPaintDevice *device, const QSizeF &box, int flags, const QString &text)
{
    const QFont drawn = device ? QFont(font, device) : font;
    if (text.isEmpty() || !Keepable(drawn, flags, text))
        return QFontMetricsF(drawn).boundingRect(QRectF(QPointF(), box), flags, text).size();
    const TLaidOut &laidOut = Layouts().Get(KeyFor(text, drawn, device ? device->logicalDpiY() : 0, flags, box.width(), Qt::LeftToRight));
    qreal width = 0;
    for (const qreal w : laidOut.Widths)
        width = std::max(width, w);
    return QSizeF(width, laidOut.Bottoms.empty() ? 0 : laidOut.Bottoms.back());
}

qreal TextCursorX(const QFont &font, const QPaintDevice *device, const QString &text, int position)
{
    if (!device || text.isEmpty() || !Keepable(font, 0, text) || text.contains(QLatin1Char('\n')))
        return -1;
    const TLaidOut &laidOut = Layouts().Get(KeyFor(text, font, device->logicalDpiY(), 0, 0, Qt::LeftToRight));
    if (laidOut.Layout.lineCount() < 1)
        return -1;
    int cursor = position;
    return laidOut.Layout.lineAt(0).cursorToX(&cursor);
}

QRectF TextInkRect(const QFont &font, const QPaintDevice *device, const QSizeF &box, int flags, const QString &text)
{
    const QFont drawn = device ? QFont(font, device) : font;
    if (text.isEmpty() || !Keepable(drawn, flags, text))
        return QRectF(QPointF(), TextBoundingSize(font, device, box, flags, text));
    const TLaidOut &laidOut = Layouts().Get(KeyFor(text, drawn, device ? device->logicalDpiY() : 0, flags, box.width(), Qt::LeftToRight));
    QRectF ink;
    // A run's own bounding rect is its lines' height; each glyph's is its ink.
    for (const QGlyphRun &run : laidOut.Layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            ink |= raw.boundingRect(glyphs[i]).translated(positions[i]);
    }
    return ink;
}
