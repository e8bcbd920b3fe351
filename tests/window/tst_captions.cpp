// The window's buttons and pictures as drawn, in device pixels at the scale the process runs
// at (CTest runs this program at scale 1, 1.5 and 2): each caption stays inside the style's
// margins and clear of the keyboard's focus mark at every desktop font size, the mark reads
// at 3:1 against what it covers, a caption set smaller or tighter has its whole text as its
// hint, and each picture is the variant drawn for the screen's scale, scaled to fit its box.

#include "Colours.h"
#include "Form2Driver.h"
#include "Parts.h"
#include "Windows.h"

#include "TButton.h"
#include "TImage.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "Unit2.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <memory>

namespace {
// The pixels in which two pictures of the same place differ.
QVector<QPoint> Differing(const QImage &a, const QImage &b)
{
    QVector<QPoint> points;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                points.append(QPoint(x, y));
    return points;
}

// A style that keeps its buttons' content further in than the focus mark does.
class TWideMarginsStyle : public QProxyStyle
{
public:
    TWideMarginsStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        const QRect r = QProxyStyle::subElementRect(element, option, widget);
        return element == SE_PushButtonContents ? option->rect.adjusted(7, 2, -9, -2) : r;
    }
};

QRect DeviceRect(const QRectF &logical, double ratio)
{
    return QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect();
}
} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void captionsClearOfMarginsAndFocusMark_data();
    void captionsClearOfMarginsAndFocusMark();
    void picturesDrawnForTheScreensScale_data();
    void picturesDrawnForTheScreensScale();

private:
    std::unique_ptr<QStyle> style; // outlives the form
    std::unique_ptr<TForm2> form;
};

void TestCaptions::initTestCase()
{
    // Run again at the scales of HiDPI screens (QT_SCALE_FACTOR): a run that did not get its
    // scale would pass at 1x and hold nothing.
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    const double expected = scale.isEmpty() ? 1.0 : scale.toDouble();
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), expected);
}

void TestCaptions::cleanup()
{
    form.reset();
    style.reset();
    QApplication::setFont(QFont());
    QToolTip::hideText();
}

void TestCaptions::captionsClearOfMarginsAndFocusMark_data()
{
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("wideMargins"); // the style keeps wider margins than the mark needs
    QTest::addColumn<QString>("text");     // another caption than the window's, if any
    for (double size = 9; size <= 14; ++size)
        for (const char *button : {"Button1", "Btn_Remove_Item"})
            QTest::addRow("%s at %.0f pt", button, size) << size << QString::fromLatin1(button) << false << QString();
    for (double size : {9.0, 12.0})
        QTest::addRow("Btn_Remove_Item at %.0f pt, wide margins", size) << size << QStringLiteral("Btn_Remove_Item") << true
                                                                         << QString();
    // A short caption whose glyphs fit the room at a size where its line does not.
    for (double size : {12.0, 14.0})
        QTest::addRow("a short caption at %.0f pt", size) << size << QStringLiteral("Button1") << false << QStringLiteral("OK");
}

void TestCaptions::captionsClearOfMarginsAndFocusMark()
{
    QFETCH(double, pointSize);
    QFETCH(QString, button);
    QFETCH(bool, wideMargins);
    QFETCH(QString, text);
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    QApplication::setFont(font);
    form = std::make_unique<TForm2>();
    QVERIFY(ShowAndActivate(form.get()));
    TButton *subject = button == QLatin1String("Button1") ? form->Button1 : form->Btn_Remove_Item;
    if (wideMargins) {
        style = std::make_unique<TWideMarginsStyle>();
        subject->setStyle(style.get());
    }
    QCOMPARE(subject->size(), button == QLatin1String("Button1") ? QSize(89, 22) : QSize(105, 22));
    if (!text.isEmpty())
        subject->setText(text);
    const QString caption = subject->text();
    QTest::keyClick(form.get(), Qt::Key_Tab); // the keyboard's focus, which buttons mark

    // Each picture of the button, focused or not, with its caption or without one.
    auto shot = [&](bool focused, bool withCaption) {
        subject->setText(withCaption ? caption : QString());
        QWidget *focus = focused ? static_cast<QWidget *>(subject) : form->ListBox1;
        focus->setFocus(Qt::TabFocusReason);
        if (!QTest::qWaitFor([&] { return focus->hasFocus(); }))
            return QImage();
        return subject->grab().toImage();
    };
    const QImage plain = shot(false, true), plainEmpty = shot(false, false);
    const QImage focused = shot(true, true), focusedEmpty = shot(true, false);
    subject->setText(caption);
    subject->grab();
    QVERIFY(!plain.isNull() && !focused.isNull() && !plainEmpty.isNull() && !focusedEmpty.isNull());
    const double ratio = plain.devicePixelRatio();

    // The caption's ink, focused or not; the mark: what the focus changes on an empty face.
    const QVector<QPoint> ink = Differing(plain, plainEmpty);
    const QVector<QPoint> focusedInk = Differing(focused, focusedEmpty);
    const QVector<QPoint> mark = Differing(focusedEmpty, plainEmpty);
    QVERIFY(!ink.isEmpty() && !focusedInk.isEmpty());
    const QSet<QPoint> markSet(mark.cbegin(), mark.cend());
    QStyleOptionButton option;
    option.initFrom(subject);
    option.features = subject->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
    const QRect margins = DeviceRect(subject->style()->subElementRect(QStyle::SE_PushButtonContents, &option, subject), ratio);
    // Ink under the mark, or touching it: a letter that runs into the frame reads as cut.
    auto byTheMark = [&](const QPoint &p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (markSet.contains(p + QPoint(dx, dy)))
                    return true;
        return false;
    };
    int underMark = 0, outsideMargins = 0;
    QRect inkBounds;
    for (const QVector<QPoint> *pixels : {static_cast<const QVector<QPoint> *>(&ink), &focusedInk})
        for (const QPoint &p : *pixels) {
            underMark += byTheMark(p);
            outsideMargins += !margins.contains(p);
            inkBounds |= QRect(p, QSize(1, 1));
        }

    QHash<QRgb, int> markColours, beneath;
    for (const QPoint &p : mark) {
        ++markColours[focusedEmpty.pixel(p)];
        ++beneath[plainEmpty.pixel(p)];
    }
    const double contrast = Contrast(MostFrequent(markColours), MostFrequent(beneath));
    qInfo("%s at %.0f pt, scale %.1f: ink %d,%d %dx%d in margins %d,%d %dx%d; %d ink px under or beside the mark, %d outside the "
          "margins; mark %lld px at %.2f:1; hint \"%s\"",
          qPrintable(button), pointSize, ratio, inkBounds.x(), inkBounds.y(), inkBounds.width(), inkBounds.height(),
          margins.x(), margins.y(), margins.width(), margins.height(), underMark, outsideMargins, qlonglong(mark.size()),
          contrast, qPrintable(subject->toolTip()));
    QCOMPARE(underMark, 0);
    QCOMPARE(outsideMargins, 0);
    // A frame around the whole face, at least one device pixel thick, in a colour that stands out.
    QVERIFY2(mark.size() >= 2 * (subject->width() + subject->height()) * ratio, qPrintable(QString::number(mark.size())));
    QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
    // The caption is as legible focused as not: the same ink wherever the mark is not.
    QCOMPARE(QSet<QPoint>(focusedInk.cbegin(), focusedInk.cend()), QSet<QPoint>(ink.cbegin(), ink.cend()));
    // It spans most of the width or the height it needs in its own font, or of the room there
    // is: it was shrunk no further than the room asks, nor left out.
    const QRectF room = TButton::Geometry(subject->rect(),
                                          subject->style()->subElementRect(QStyle::SE_PushButtonContents, &option, subject),
                                          ratio)
                            .Caption;
    const QSizeF own = QFontMetricsF(subject->font(), subject)
                           .boundingRect(QRectF(), Qt::AlignCenter | Qt::TextShowMnemonic, caption)
                           .size();
    // Its lines may reach under the mark where they hold no ink: its glyphs' height counts.
    const double ownInk = QFontMetricsF(subject->font(), subject).tightBoundingRect(caption).height();
    QVERIFY2(inkBounds.width() >= 0.8 * std::min(own.width(), room.width()) * ratio
                 || inkBounds.height() >= 0.8 * std::min(ownInk, room.height()) * ratio,
             qPrintable(QStringLiteral("%1x%2").arg(inkBounds.width()).arg(inkBounds.height())));
    // Set smaller or tighter than its font has it, it has its whole text as its hint; else none.
    const bool asItsFontHasIt = own.width() <= room.width() && ownInk <= room.height();
    QCOMPARE(subject->toolTip(), asItsFontHasIt ? QString() : caption);
}

void TestCaptions::picturesDrawnForTheScreensScale_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("picture"); // without the scale's suffix
    QTest::newRow("diskette") << kDiskettePart << "save_diskette_floppy_disk";
    QTest::newRow("folder") << kFolderPart << "folder";
}

void TestCaptions::picturesDrawnForTheScreensScale()
{
    QFETCH(QString, part);
    QFETCH(QString, picture);
    form = std::make_unique<TForm2>();
    QVERIFY(ShowWithItems(form.get(), 2));
    auto *image = qobject_cast<TImage *>(PartOf(form->ListBox1->ItemByIndex(0), part));
    QVERIFY(image);
    const QImage drawn = image->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double ratio = drawn.devicePixelRatio();
    // What the box shows: the variant made for the scale (the sharp one above scale 1), scaled
    // smoothly to the device pixels of the largest square that fits the box, centred.
    auto expected = [&](const QString &file) {
        QImage canvas(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(drawn.pixel(0, 0)); // the item's background, which the box's corner shows
        const double side = std::min(image->width(), image->height());
        const QRectF target((image->width() - side) / 2, (image->height() - side) / 2, side, side);
        const QImage source = QImage(QStringLiteral(":/templates/") + file)
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                  .scaled((target.size() * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, source);
        return canvas;
    };
    // The mean difference per channel, in 0..255.
    auto distance = [&](const QImage &other) {
        double sum = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = other.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                       + std::abs(qAlpha(a) - qAlpha(b));
            }
        return sum / (4.0 * drawn.width() * drawn.height());
    };
    const QString sharp = picture + QStringLiteral("@2x.png"), plain = picture + QStringLiteral(".png");
    const double toSharp = distance(expected(sharp)), toPlain = distance(expected(plain));
    qInfo("%s at scale %.1f: %dx%d px, mean difference %.2f from the sharp picture, %.2f from the plain one",
          qPrintable(part), ratio, drawn.width(), drawn.height(), toSharp, toPlain);
    QCOMPARE(drawn.size(), (QSizeF(image->size()) * ratio).toSize());
    const double toWanted = ratio > 1 ? toSharp : toPlain, toOther = ratio > 1 ? toPlain : toSharp;
    QVERIFY2(toWanted < 0.3, qPrintable(QString::number(toWanted)));
    // The two variants drawn differ by more than that, so a picture near one is not the other.
    QVERIFY2(toOther > 1.0, qPrintable(QString::number(toOther)));
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
