// A caption too long for its box is set tighter, then smaller, and elided only at the smallest
// size, always at the largest size and spacing that fit. Text drawn from kept layouts is the
// text QPainter draws: the same pixels for every alignment, wrap, clip, font, size, resolution
// and scale, whatever was drawn before it; and the size it is measured to need is the size
// QFontMetricsF gives.
#include "TextDraw.h"
#include "TextFit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
struct TCase {
    QString Text;
    int Flags;
    QRectF Rect;
    double PointSize;
    int Dpi;
    double Scale;
};

QImage Canvas(const TCase &c)
{
    const double dotsPerMeter = c.Dpi / 0.0254;
    QImage image(QSize(120, 90) * c.Scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.Scale);
    image.setDotsPerMeterX(int(std::lround(dotsPerMeter)));
    image.setDotsPerMeterY(int(std::lround(dotsPerMeter)));
    image.fill(Qt::white);
    return image;
}

QFont FontFor(const TCase &c)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(c.PointSize);
    return font;
}

// Draws c with draw (QPainter's own or the kept layouts) on a fresh canvas.
template<typename TDraw>
QImage Drawn(const TCase &c, TDraw draw, Qt::LayoutDirection direction = Qt::LayoutDirectionAuto)
{
    QImage image = Canvas(c);
    QPainter painter(&image);
    painter.setLayoutDirection(direction);
    painter.setFont(FontFor(c));
    painter.setPen(Qt::black);
    // Not on whole pixels, so that rounding in the placement shows.
    painter.translate(0.25, 0.5);
    draw(painter, c.Rect, c.Flags, c.Text);
    return image;
}

bool HasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

void QPainterDraws(QPainter &painter, const QRectF &rect, int flags, const QString &text)
{
    painter.drawText(rect, flags, text);
}
} // namespace

class TestText : public QObject
{
    Q_OBJECT
private slots:
    void fitsAtTheLargestSizeAndSpacing_data();
    void fitsAtTheLargestSizeAndSpacing();
    void fitsByInkWhereLinesWouldNot();
    void drawsWhatQPainterDraws_data();
    void drawsWhatQPainterDraws();
    void measuresWhatFontMetricsMeasure_data();
    void measuresWhatFontMetricsMeasure();
};

namespace {
// The width a caption is fitted by: what QPainter lays it out to need. Its advance can be
// another, where the font engine rounds its metrics otherwise (under Wine it is).
double Advance(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).boundingRect(QRectF(), Qt::AlignCenter | Qt::TextShowMnemonic, text).width();
}

QFont Spaced(QFont font, int percent)
{
    font.setLetterSpacing(QFont::PercentageSpacing, percent);
    return font;
}
} // namespace

void TestText::fitsAtTheLargestSizeAndSpacing_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<double>("widthShare"); // of what the caption needs in font
    // Or, when not 0: the room the caption needs at the tightest spacing allowed, less that
    // many pixels (1 for none).
    QTest::addColumn<int>("tightestLess");
    QTest::addColumn<QString>("size");      // "own" or "smaller"
    QTest::addColumn<QString>("spacing");   // "own", "tighter" or "any"
    QTest::addColumn<bool>("elided");
    QFont points = QGuiApplication::font();
    points.setPointSizeF(9);
    QFont pixels = points;
    pixels.setPixelSize(12);
    QTest::newRow("fits") << points << 1.0 << 0 << "own" << "own" << false;
    QTest::newRow("a little too wide") << points << 0.97 << 0 << "own" << "tighter" << false;
    QTest::newRow("too wide to tighten") << points << 0.8 << 0 << "smaller" << "any" << false;
    QTest::newRow("far too wide") << points << 0.1 << 0 << "smaller" << "own" << true;
    QTest::newRow("exactly the room at the tightest") << points << 0.0 << 1 << "own" << "tighter" << false;
    QTest::newRow("a pixel less than the tightest needs") << points << 0.0 << 2 << "smaller" << "any" << false;
    QTest::newRow("pixels, a little too wide") << pixels << 0.97 << 0 << "own" << "tighter" << false;
    QTest::newRow("pixels, too wide") << pixels << 0.8 << 0 << "own" << "own" << false;
    QTest::newRow("spaced, a little too wide") << Spaced(points, 110) << 0.97 << 0 << "smaller" << "own" << false;
}

void TestText::fitsAtTheLargestSizeAndSpacing()
{
    QFETCH(QFont, font);
    QFETCH(double, widthShare);
    QFETCH(int, tightestLess);
    QFETCH(QString, size);
    QFETCH(QString, spacing);
    QFETCH(bool, elided);
    const QString caption = QStringLiteral("Btn_Remove_Item");
    // Letters are set no closer than 95 % of their advances: tighter, a text at 9 pt reads as
    // condensed type.
    const int tightest = 95;
    const QSizeF box(tightestLess ? Advance(Spaced(font, tightest), caption) - (tightestLess - 1)
                                  : std::ceil(Advance(font, caption) * widthShare),
                     22);
    const TFittedText fitted = FitText(font, caption, box, Qt::AlignCenter | Qt::TextShowMnemonic);

    QCOMPARE(fitted.Elided, elided);
    QCOMPARE(fitted.Text == caption, !elided);
    const bool smaller = fitted.Font.pointSizeF() < font.pointSizeF() || fitted.Font.pixelSize() < font.pixelSize();
    QCOMPARE(smaller ? "smaller" : "own", size);
    const bool tighter = fitted.Font.letterSpacing() != font.letterSpacing();
    if (spacing != QLatin1String("any"))
        QCOMPARE(tighter ? "tighter" : "own", spacing);
    if (tighter)
        QVERIFY(fitted.Font.letterSpacing() >= tightest);
    if (elided) {
        QCOMPARE(fitted.Font.pointSizeF(), kSmallestFittedPointSize);
        return;
    }
    if (size == QLatin1String("own") && spacing == QLatin1String("own") && widthShare < 1)
        return; // a pixel-sized font too wide to tighten is drawn as it is
    // It fits, and nothing larger fits: neither a spacing a point looser at its size, nor the
    // tightest spacing allowed half a point up.
    QVERIFY(Advance(fitted.Font, caption) <= box.width());
    if (tighter)
        QVERIFY(Advance(Spaced(fitted.Font, int(fitted.Font.letterSpacing()) + 1), caption) > box.width());
    if (smaller) {
        QFont larger = font;
        larger.setPointSizeF(fitted.Font.pointSizeF() + 0.5);
        if (font.letterSpacing() == 0)
            larger = Spaced(larger, tightest);
        QVERIFY(Advance(larger, caption) > box.width());
    }
}

void TestText::fitsByInkWhereLinesWouldNot()
{
    // A box as high as the caption's glyphs, lower than its line: fitted by its ink, the
    // caption keeps its size; fitted by its lines, it must be smaller.
    QFont font = QGuiApplication::font();
    font.setPointSizeF(9);
    // Capitals only: their ink is well short of the line in any font.
    const QString caption = QStringLiteral("REMOVE ITEM");
    const QFontMetricsF metrics(font);
    const double ink = metrics.tightBoundingRect(caption).height();
    if (ink + 2 >= metrics.height())
        QSKIP("this font engine gives glyphs boxes as high as their line (Windows' under Wine)");
    const QSizeF box(300, std::ceil(ink) + 1); // a pixel for rounding in the glyphs' boxes
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    QCOMPARE(FitText(font, caption, box, flags, nullptr, TFitHeight::Ink).Font, font);
    QVERIFY(FitText(font, caption, box, flags, nullptr, TFitHeight::Lines).Font.pointSizeF() < font.pointSizeF());
    // Lower than the ink by a pixel, it is smaller either way.
    const QSizeF lower(300, std::ceil(ink) - 1);
    QVERIFY(FitText(font, caption, lower, flags, nullptr, TFitHeight::Ink).Font.pointSizeF() < font.pointSizeF());
}

void TestText::drawsWhatQPainterDraws_data()
{
    QTest::addColumn<TCase>("c");
    const int vLeft = Qt::AlignVCenter | Qt::AlignLeading;
    const int wrap = Qt::TextWordWrap;
    const QString tip = QStringLiteral("This will be the tip of a long caption that wraps");
    // Rows run in order against one set of kept layouts: the same texts come back in other
    // fonts, sizes, boxes and resolutions.
    const QList<std::pair<const char *, TCase>> rows{
        {"one line, left", {QStringLiteral("ListBox Item(s): 12"), vLeft, {0, 0, 110, 32}, 9, 96, 1}},
        {"same, bigger", {QStringLiteral("ListBox Item(s): 12"), vLeft, {0, 0, 110, 32}, 12, 96, 1}},
        {"same, 144 dpi", {QStringLiteral("ListBox Item(s): 12"), vLeft, {0, 0, 110, 32}, 9, 144, 1}},
        {"same, scale 2", {QStringLiteral("ListBox Item(s): 12"), vLeft, {0, 0, 110, 32}, 9, 96, 2}},
        {"centred", {QStringLiteral("Click me!"), Qt::AlignCenter, {3, 4, 80, 20}, 9, 96, 1}},
        {"right, bottom", {QStringLiteral("MyLBitem7"), Qt::AlignRight | Qt::AlignBottom, {0, 0, 100, 40}, 9, 96, 1}},
        {"trailing, top", {QStringLiteral("MyLBitem7 "), Qt::AlignTrailing | Qt::AlignTop, {0, 0, 100, 40}, 10, 96, 1}},
        {"wider than its box", {QStringLiteral("Btn_Remove_Item wider"), Qt::AlignCenter, {2, 0, 60, 22}, 9, 96, 1}},
        {"not clipped", {QStringLiteral("Btn_Remove_Item wider"), Qt::AlignCenter | Qt::TextDontClip, {2, 0, 60, 22}, 9, 96, 1}},
        {"wrapped", {tip, vLeft | wrap, {0, 0, 110, 80}, 9, 96, 1}},
        {"wrapped, narrower", {tip, vLeft | wrap, {0, 0, 70, 80}, 9, 96, 1}},
        {"wrapped, lines cut", {tip, vLeft | wrap, {0, 0, 70, 25}, 9, 96, 1}},
        {"wrapped, centred", {tip, Qt::AlignCenter | wrap, {0, 0, 110, 80}, 11, 96, 1}},
        {"wrapped anywhere", {QStringLiteral("Averyveryverylongwordwithnobreak"), vLeft | Qt::TextWrapAnywhere, {0, 0, 60, 80}, 9, 96, 1}},
        {"line feeds", {QStringLiteral("two\nlines"), Qt::AlignCenter, {0, 0, 100, 60}, 9, 96, 1}},
        {"right to left text", {QStringLiteral("\u05e9\u05dc\u05d5\u05dd abc \u0645\u0631\u062d\u0628\u0627"), vLeft, {0, 0, 110, 30}, 9, 96, 1}},
        {"right to left, wrapped right", {QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd \u05e9\u05dc\u05d5\u05dd"), Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap, {0, 0, 45, 60}, 9, 96, 1}},
        {"mnemonic", {QStringLiteral("&Add items"), Qt::AlignCenter | Qt::TextShowMnemonic, {0, 0, 100, 30}, 9, 96, 1}},
        {"tab", {QStringLiteral("a\tb"), vLeft, {0, 0, 100, 30}, 9, 96, 1}},
        {"empty", {QString(), vLeft, {0, 0, 100, 30}, 9, 96, 1}},
        {"first again", {QStringLiteral("ListBox Item(s): 12"), vLeft, {0, 0, 110, 32}, 9, 96, 1}},
    };
    for (const auto &[name, c] : rows)
        QTest::newRow(name) << c;
    // Past what is kept: the first texts are laid out again, still the same.
    for (int i = 0; i < 80; ++i)
        QTest::addRow("many %d", i) << TCase{QStringLiteral("Text number %1").arg(i), vLeft, {0, 0, 110, 32}, 9, 96, 1};
    QTest::newRow("first after many") << rows.front().second;
}

void TestText::drawsWhatQPainterDraws()
{
    QFETCH(TCase, c);
    // An image's painter goes by the text's direction, a widget's by the widget's.
    for (const Qt::LayoutDirection direction : {Qt::LayoutDirectionAuto, Qt::LeftToRight, Qt::RightToLeft}) {
        const QImage expected = Drawn(c, QPainterDraws, direction);
        QVERIFY(c.Text.isEmpty() || HasInk(expected));
        for (int pass = 0; pass < 2; ++pass) // laid out, then from what was kept
            QCOMPARE(Drawn(c, DrawText, direction), expected);
    }
}

void TestText::measuresWhatFontMetricsMeasure_data()
{
    QTest::addColumn<TCase>("c");
    const QString tip = QStringLiteral("This will be the tip of a long caption that wraps");
    for (const double width : {30.0, 70.0, 110.0, 400.0})
        for (const double size : {9.0, 12.0})
            QTest::addRow("%.0f px, %.0f pt", width, size)
                << TCase{tip, Qt::AlignVCenter | Qt::TextWordWrap, {0, 0, width, 20}, size, 96, 1};
    QTest::newRow("one line") << TCase{QStringLiteral("Click me!"), Qt::AlignCenter, {0, 0, 20, 20}, 9, 96, 1};
    QTest::newRow("144 dpi") << TCase{tip, Qt::TextWordWrap, {0, 0, 70, 20}, 9, 144, 1};
    QTest::newRow("mnemonic") << TCase{QStringLiteral("&Add the items"), Qt::TextWordWrap | Qt::TextShowMnemonic, {0, 0, 50, 20}, 9, 96, 1};
}

void TestText::measuresWhatFontMetricsMeasure()
{
    QFETCH(TCase, c);
    const QImage device = Canvas(c);
    const QFont font = FontFor(c);
    const QRectF box(QPointF(), c.Rect.size());
    QCOMPARE(TextBoundingSize(font, &device, box.size(), c.Flags, c.Text),
             QFontMetricsF(QFont(font, &device)).boundingRect(box, c.Flags, c.Text).size());
    QCOMPARE(TextBoundingSize(font, nullptr, box.size(), c.Flags, c.Text),
             QFontMetricsF(font).boundingRect(box, c.Flags, c.Text).size());
    // Measured, then drawn in a rect of the size measured: what QPainter draws there.
    const TCase fitted{c.Text, c.Flags, QRectF(QPointF(), TextBoundingSize(font, &device, box.size(), c.Flags, c.Text)),
                       c.PointSize, c.Dpi, c.Scale};
    QCOMPARE(Drawn(fitted, DrawText), Drawn(fitted, QPainterDraws));
}

QTEST_MAIN(TestText)
#include "tst_text.moc"
