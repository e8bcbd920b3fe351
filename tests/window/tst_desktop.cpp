// The window on desktops unlike the default one: a pointer that rests while the list moves,
// dark palettes, larger fonts, the list's focus effect, the X server's key repeats. Runs
// offscreen in CTest, and again in a real X server (tests/e2e/desktop.py) under the
// desktop's own palette and font, where the rows that set a palette or font of their own give
// way to the desktop's.

#include "Colours.h"
#include "Form2Driver.h"
#include "Hover.h"
#include "Parts.h"
#include "Windows.h"

#include "TButton.h"
#include "TFloatAnimation.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TPanel.h"
#include "TextFit.h"
#include "Unit2.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <QSet>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <functional>
#include <memory>

namespace {
// Under a real desktop the palette and font come from its platform theme (qt6ct).
bool DesktopChooses()
{
    return qEnvironmentVariable("QT_QPA_PLATFORMTHEME") == QLatin1String("qt6ct");
}

bool RealX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The contrast of a text as it was drawn: its most frequent colour (the background) against
// the pixel that differs most from it (the core of a glyph).
double TextContrast(const QImage &pixels)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[pixels.pixel(x, y)];
    const QColor background = MostFrequent(counts);
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, Contrast(background, QColor(it.key())));
    return best;
}

QPalette DarkPalette()
{
    // qt6ct's "darker" scheme.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    dark.setColor(QPalette::AlternateBase, QColor(0x3f, 0x3f, 0x36));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    dark.setColor(QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9));
    dark.setColor(QPalette::ToolTipBase, QColor(0x3f, 0x3f, 0x36));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    return dark;
}

// Records whether the list's frame was ever asked to show the focus.
class TFocusWatchingStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element == CE_ShapedFrame && qobject_cast<const TListBox *>(widget) && (option->state & State_HasFocus))
            FramedWithFocus = true;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable bool FramedWithFocus = false;
};

// Whether a hover run of part is going (some animation of it is running).
bool Animating(const QObject *part)
{
    return AnyRunning(part);
}
} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void hoverFollowsContentUnderRestingPointer_data();
    void hoverFollowsContentUnderRestingPointer();
    void selectedItemReadableInEveryPalette_data();
    void selectedItemReadableInEveryPalette();
    void focusMarksStandOut_data();
    void focusMarksStandOut();
    void captionsStayWholeAtLargerFonts_data();
    void captionsStayWholeAtLargerFonts();
    void elidedCaptionHintsItsWholeText_data();
    void elidedCaptionHintsItsWholeText();
    void listDrawsNoFocusEffect();
    void windowCentredWithItsFrame();
    void heldKeyOnAPartOpensOneBoxThatStays_data();
    void heldKeyOnAPartOpensOneBoxThatStays();

private:
    // Rests the pointer on part and waits until it is hovered.
    bool RestOn(QWidget *part);
    std::unique_ptr<TForm2> form;
};

void TestDesktop::init()
{
    QCursor::setPos(QPoint(1, 1));
    form = std::make_unique<TForm2>();
}

void TestDesktop::cleanup()
{
    form.reset();
    QApplication::setPalette(QPalette());
    QApplication::setFont(QFont());
    QToolTip::hideText();
    QCursor::setPos(QPoint(1, 1));
    Settle();
    VerifyNothingLeftOpen();
}

bool TestDesktop::RestOn(QWidget *part)
{
    QTest::mouseMove(part);
    return QTest::qWaitFor([part] { return static_cast<TControl *>(part)->IsMouseOver(); });
}

void TestDesktop::hoverFollowsContentUnderRestingPointer_data()
{
    // What moves under the pointer resting on "Click me!" of the second item (at the top of
    // the view, or of the only two items): afterwards the pointer is over the part named, of
    // the item with that index, or over no part (-1).
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("nowOverItem");
    QTest::addColumn<QString>("nowOverPart");
    // A notch is three rows: the view goes back to the top, with the first item's label there.
    QTest::newRow("wheel one notch up") << "wheel" << 0 << kLabelPart;
    QTest::newRow("scroll bar") << "bar" << 2 << kLabelPart;
    QTest::newRow("keyboard scroll to the end") << "end" << 3 << kLabelPart;
    QTest::newRow("hovered item removed") << "remove" << 1 << kLabelPart; // the next one moved up
    QTest::newRow("window narrowed") << "resize" << 1 << kFolderPart;
    QTest::newRow("first removed, then items added") << "add" << 1 << kLabelPart;
}

void TestDesktop::hoverFollowsContentUnderRestingPointer()
{
    QFETCH(QString, move);
    QFETCH(int, nowOverItem);
    QFETCH(QString, nowOverPart);
    const bool adding = move == QLatin1String("add");
    QVERIFY(ShowWithItems(form.get(), adding ? 2 : 6));
    TListBox *list = form->ListBox1;
    if (!adding)
        list->verticalScrollBar()->setValue(100);
    Settle();
    // A part is a widget only while its row is realized: one whose row went is found again
    // through its item, and must show what the item kept of it.
    const QPointer<TListBoxItem> firstItem = list->ItemByIndex(1);
    QPointer<TLabel> first = PartOf<TLabel>(firstItem, kLabelPart);
    QVERIFY(first);
    QVERIFY(RestOn(first));
    QTRY_VERIFY(Animating(first));
    QTRY_COMPARE(form->windowHandle()->cursor().shape(), Qt::WhatsThisCursor);
    const QPoint resting = QCursor::pos();

    // Removal and adding by the keyboard, as the pointer must not move.
    auto pressButton = [this](QWidget *button) {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    };
    if (move == QLatin1String("wheel")) {
        // A real notch on a real X server; the same wheel event elsewhere.
        if (RealX() && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("4")}), 0);
        } else {
            const QPoint local = list->viewport()->mapFromGlobal(resting);
            QWheelEvent wheel(local, resting, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list->viewport(), &wheel);
        }
        QTRY_VERIFY(list->verticalScrollBar()->value() < 100);
    } else if (move == QLatin1String("bar")) {
        list->verticalScrollBar()->setValue(200);
    } else if (move == QLatin1String("end")) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
    } else if (move == QLatin1String("remove")) {
        list->SetItemIndex(1);
        pressButton(form->Btn_Remove_Item);
        QCOMPARE(list->Count(), 5);
    } else if (move == QLatin1String("resize")) {
        form->resize(200, form->height());
    } else if (adding) {
        list->SetItemIndex(0);
        pressButton(form->Btn_Remove_Item);
        Settle();
        QTRY_VERIFY(!first->IsMouseOver()); // it moved up, away from the pointer
        pressButton(form->Button1);
        QCOMPARE(list->Count(), 3);
    }
    Settle();
    QCOMPARE(QCursor::pos(), resting);

    TControl *now = nowOverItem >= 0 ? PartOf(list->ItemByIndex(nowOverItem), nowOverPart) : nullptr;
    QVERIFY(nowOverItem < 0 || now);
    first = PartOf<TLabel>(firstItem, kLabelPart);
    QVERIFY(first);
    // The old part is left: its run stopped, back at its start value.
    QTRY_VERIFY(!first->IsMouseOver() || first.data() == now);
    if (first.data() != now) {
        QTRY_VERIFY(!Animating(first));
        QCOMPARE(first->Opacity(), 1.0);
    }
    // The new one is hovered and runs; nothing else is.
    if (now) {
        QTRY_VERIFY(now->IsMouseOver());
        QTRY_VERIFY(Animating(now));
    }
    for (TListBoxItem *item : list->ItemsOnScreen())
        for (TControl *part : item->Presentation()->Controls())
            if (part != now)
                QVERIFY2(!part->IsMouseOver() && !Animating(part), qPrintable(part->Name()));
    // The pointer's shape is the hovered part's: the help cursor over a part, the arrow off.
    QWindow *window = form->windowHandle();
    QTRY_COMPARE(window->cursor().shape(), now ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TestDesktop::selectedItemReadableInEveryPalette_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("default palette") << false;
    QTest::newRow("dark palette") << true;
}

void TestDesktop::selectedItemReadableInEveryPalette()
{
    QFETCH(bool, dark);
    if (DesktopChooses() && !dark)
        QSKIP("the desktop's palette is the one under test");
    if (dark && !DesktopChooses())
        QApplication::setPalette(DarkPalette());
    QVERIFY(ShowWithItems(form.get(), 2));
    form->ListBox1->SetItemIndex(0);
    Settle();
    const QImage shot = form->grab().toImage();

    // Each text on its own background, the selected item's and the others'.
    struct TText {
        QString What;
        QWidget *Widget;
    };
    QList<TText> texts{{QStringLiteral("header"), form->Label1},
                       {QStringLiteral("count line"), form->Label2},
                       {QStringLiteral("selection line"), form->Label3}};
    for (int index : {0, 1}) {
        TListBoxItem *item = form->ListBox1->ItemByIndex(index);
        const QString which = index == 0 ? QStringLiteral("selected ") : QStringLiteral("unselected ");
        texts << TText{which + QStringLiteral("name"), PartOf(item, kNamePart)}
              << TText{which + QStringLiteral("label"), PartOf(item, kLabelPart)};
    }
    for (const TText &text : std::as_const(texts)) {
        QVERIFY(text.Widget);
        const QRect area(text.Widget->mapTo(form.get(), QPoint()), text.Widget->size());
        const double ratio = TextContrast(shot.copy(area));
        qInfo("%s: contrast %.2f:1", qPrintable(text.What), ratio);
        QVERIFY2(ratio >= 4.5, qPrintable(text.What + QStringLiteral(": ") + QString::number(ratio)));
    }
}

void TestDesktop::focusMarksStandOut_data()
{
    // Where the keyboard is, and where it goes for the unfocused picture of the same place.
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("mark");
    for (bool dark : {false, true})
        for (const char *mark : {"list without current item", "current item", "diskette", "Click me!", "folder", "button"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(dark ? "dark" : "default", mark))) << dark << QString::fromLatin1(mark);
}

void TestDesktop::focusMarksStandOut()
{
    // Each focus mark, measured as drawn (in device pixels, so at the screen's scale too): the
    // pixels that change when the focus comes are the mark. Its colour must read at 3:1 against
    // what it covers, so the change is unmistakable, and it must be more than a speck.
    QFETCH(bool, dark);
    QFETCH(QString, mark);
    if (DesktopChooses() && !dark)
        QSKIP("the desktop's palette is the one under test");
    if (dark && !DesktopChooses())
        QApplication::setPalette(DarkPalette());
    QVERIFY(ShowWithItems(form.get(), 2));
    TListBox *list = form->ListBox1;
    QWidget *area = list;
    QWidget *focused = list;
    QWidget *elsewhere = form->Btn_Remove_Item;
    if (mark == QLatin1String("button")) {
        area = focused = form->Button1;
    } else if (mark != QLatin1String("list without current item")) {
        list->SetItemIndex(0);
        area = RowOf(list->ItemByIndex(0));
        const QString part = mark == QLatin1String("diskette") ? kDiskettePart
                             : mark == QLatin1String("folder") ? kFolderPart
                             : mark == QLatin1String("Click me!") ? kLabelPart : QString();
        if (!part.isEmpty())
            list->SetFocusedPart(PartOf(list->ItemByIndex(0), part));
        QVERIFY(part.isEmpty() == !list->FocusedPart());
    }
    QTest::keyClick(form.get(), Qt::Key_Tab); // the keyboard's focus, which styles mark
    // Buttons show the focus once the keyboard has moved it (Tab); the list's part cursor stays
    // only when the focus comes back by other means, as when a message box closes.
    const Qt::FocusReason reason = focused == list ? Qt::OtherFocusReason : Qt::TabFocusReason;
    auto shot = [&](QWidget *focus) {
        focus->setFocus(reason);
        if (!QTest::qWaitFor([&] { return focus->hasFocus(); }))
            return QImage();
        Settle();
        const QRect where(area->mapTo(form.get(), QPoint()), area->size());
        const QImage whole = form->grab().toImage();
        const qreal ratio = whole.devicePixelRatio();
        return whole.copy(QRect((QPointF(where.topLeft()) * ratio).toPoint(), (QSizeF(where.size()) * ratio).toSize()));
    };
    const QImage on = shot(focused);
    const QImage off = shot(elsewhere);
    QVERIFY(!on.isNull() && on.size() == off.size());

    // The mark's colour: the most frequent among the changed pixels; beneath it, the colour
    // those pixels have without the focus.
    QHash<QRgb, int> markColours, beneath;
    int changed = 0;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (on.pixel(x, y) != off.pixel(x, y)) {
                ++changed;
                ++markColours[on.pixel(x, y)];
                ++beneath[off.pixel(x, y)];
            }
    const QColor markColour = MostFrequent(markColours);
    const QColor under = MostFrequent(beneath);
    const double ratio = Contrast(markColour, under);
    const double scale = on.devicePixelRatio();
    qInfo("%s: mark %s on %s, %.2f:1, %d px changed", qPrintable(mark), qPrintable(markColour.name()),
          qPrintable(under.name()), ratio, changed);
    // A frame of one device pixel around a 20 px square is 80 px: less is no mark at all.
    QVERIFY2(changed >= int(80 * scale), qPrintable(QString::number(changed)));
    QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1: %2:1").arg(mark).arg(ratio)));
}

void TestDesktop::captionsStayWholeAtLargerFonts_data()
{
    QTest::addColumn<double>("pointSize");
    for (double size : {9.0, 10.0, 11.0, 12.0})
        QTest::newRow(qPrintable(QStringLiteral("%1 pt").arg(size))) << size;
}

void TestDesktop::captionsStayWholeAtLargerFonts()
{
    QFETCH(double, pointSize);
    if (!DesktopChooses()) {
        QFont font = QApplication::font();
        font.setPointSizeF(pointSize);
        QApplication::setFont(font);
    } else if (!qFuzzyCompare(QApplication::font().pointSizeF(), pointSize)) {
        QSKIP("another size than the desktop's");
    }
    delete form.release(); // made with the default font
    form = std::make_unique<TForm2>();
    QVERIFY(ShowAndActivate(form.get()));
    // The fixed geometry holds whatever the font.
    QCOMPARE(form->Button1->geometry(), QRect(120, 8, 89, 22));
    QCOMPARE(form->Btn_Remove_Item->geometry(), QRect(216, 8, 105, 22));
    QCOMPARE(form->Label1->pos(), QPoint(8, 13));

    // Each caption is drawn whole, in one line, inside what is seen of its face: a button's
    // room, the header up to the button drawn over its end.
    struct TCaption {
        QWidget *Widget;
        QString Text;
        QRect Face;
        int Flags;
    };
    const QRect labelShown(0, 0, std::min(form->Label1->width(), form->Button1->x() - form->Label1->x()), form->Label1->height());
    // A button's caption keeps inside its focus mark and the style's margins.
    auto room = [](TButton *button) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return TButton::Geometry(button->rect(), contents, 1.0).Caption.toRect();
    };
    const QList<TCaption> captions{
        {form->Button1, form->Button1->text(), room(form->Button1), Qt::AlignCenter},
        {form->Btn_Remove_Item, form->Btn_Remove_Item->text(), room(form->Btn_Remove_Item), Qt::AlignCenter},
        {form->Label1, form->Label1->Text(), labelShown, Qt::AlignVCenter | Qt::TextWordWrap}};
    for (const TCaption &caption : captions) {
        const bool button = caption.Widget != form->Label1;
        const TFittedText fitted = FitText(caption.Widget->font(), caption.Text, caption.Face.size(), caption.Flags, nullptr,
                                           button ? TFitHeight::Ink : TFitHeight::Lines);
        const QFontMetricsF metrics(fitted.Font);
        const double width = metrics.horizontalAdvance(fitted.Text);
        qInfo("%s at %.0f pt: %.1f px in a face of %d px, font %.1f pt", qPrintable(caption.Text), pointSize, width,
              caption.Face.width(), fitted.Font.pointSizeF());
        QCOMPARE(fitted.Text, caption.Text);
        QVERIFY(width <= caption.Face.width());
        QVERIFY(fitted.Font.pointSizeF() >= kSmallestFittedPointSize);

        // And from the pixels: ink only inside the face, and on the whole width the text needs.
        const QImage shot = caption.Widget->grab().toImage();
        const QColor background = shot.pixelColor(caption.Face.right(), caption.Face.top() + 1);
        int left = shot.width(), right = -1;
        for (int y = 3; y < shot.height() - 3; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (Contrast(shot.pixelColor(x, y), background) > 2.0 && (caption.Widget == form->Label1 || (x > 2 && x < shot.width() - 3)))
                    left = std::min(left, x), right = std::max(right, x);
        QVERIFY2(right >= left, qPrintable(caption.Text));
        QVERIFY2(left >= caption.Face.left() && right <= caption.Face.right(),
                 qPrintable(QStringLiteral("%1: ink %2..%3").arg(caption.Text).arg(left).arg(right)));
        QVERIFY2(right - left + 1 >= width * 0.85,
                 qPrintable(QStringLiteral("%1: ink %2 px of %3").arg(caption.Text).arg(right - left + 1).arg(width)));
    }
}

void TestDesktop::elidedCaptionHintsItsWholeText_data()
{
    QTest::addColumn<QString>("caption"); // Button1 (a button) or Label1 (a label)
    QTest::addColumn<QString>("ownHint"); // a hint the window gave it, or none
    for (const char *caption : {"Button1", "Label1"}) {
        QTest::addRow("%s", caption) << caption << QString();
        QTest::addRow("%s with a hint of its own", caption) << caption << QStringLiteral("its own hint");
    }
}

void TestDesktop::elidedCaptionHintsItsWholeText()
{
    QFETCH(QString, caption);
    QFETCH(QString, ownHint);
    QVERIFY(ShowAndActivate(form.get()));
    QWidget *widget = caption == QLatin1String("Button1") ? static_cast<QWidget *>(form->Button1) : form->Label1;
    auto setText = [&](const QString &text) {
        if (widget == form->Button1)
            form->Button1->setText(text);
        else
            form->Label1->SetText(text);
        widget->grab(); // a caption is fitted as it is drawn
    };
    // A text that fits as the font has it (the button's own caption is set smaller at some
    // desktop sizes, and then has its whole text as its hint as well).
    const QString fits = QStringLiteral("OK");
    setText(fits);
    // Far too long for the face even at the smallest legible size.
    const QString whole = QStringLiteral("A caption of many words that no font size lets fit in so small a face, however it wraps");
    QCOMPARE(FitText(widget->font(), whole, widget->size(), Qt::TextWordWrap).Elided, true);
    widget->setToolTip(ownHint);
    widget->grab();
    QCOMPARE(widget->toolTip(), ownHint);

    setText(whole);
    QCOMPARE(widget->toolTip(), ownHint.isEmpty() ? whole : ownHint);
    // Another text too long: the hint follows it.
    const QString other = whole + QStringLiteral(", and then some");
    setText(other);
    QCOMPARE(widget->toolTip(), ownHint.isEmpty() ? other : ownHint);
    // A text that fits again takes the hint away, and only the one given while elided.
    setText(fits);
    QCOMPARE(widget->toolTip(), ownHint);
}

void TestDesktop::listDrawsNoFocusEffect()
{
    // A style that would draw a focus frame around the list is never asked to.
    auto *style = new TFocusWatchingStyle; // owned by the application once set
    QApplication::setStyle(style);
    form.reset(new TForm2);
    QVERIFY(ShowWithItems(form.get(), 2));
    QTest::keyClick(form.get(), Qt::Key_Tab); // the keyboard's focus, which styles mark
    form->ListBox1->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form->ListBox1->hasFocus());
    form->ListBox1->SetItemIndex(0);
    form->repaint();
    Settle();
    QVERIFY(!style->FramedWithFocus);
    // The current item keeps its keyboard mark: the focused and the unfocused item differ.
    TListBoxItem *item = form->ListBox1->ItemByIndex(0);
    const QImage focused = RowOf(item)->grab().toImage();
    form->Button1->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!form->ListBox1->hasFocus());
    QVERIFY(RowOf(item)->grab().toImage() != focused);
    form.reset();
    QApplication::setStyle(QStringLiteral("Fusion"));
}

void TestDesktop::windowCentredWithItsFrame()
{
    // Offscreen there is no frame: the window is centred as it is.
    QVERIFY(ShowAndActivate(form.get()));
    QWindow *window = form->windowHandle();
    // The window manager frames the window a moment after it is shown.
    if (qEnvironmentVariableIsSet("LISTBOX_TEST_WINDOW_MANAGER"))
        QTRY_VERIFY(!window->frameMargins().isNull());
    QTest::qWait(200);
    const QRect screen = form->screen()->geometry();
    const QRect frame = window->frameGeometry();
    qInfo("frame %d,%d %dx%d on a screen of %dx%d", frame.x(), frame.y(), frame.width(), frame.height(),
          screen.width(), screen.height());
    QVERIFY(std::abs((frame.left() - screen.left()) - (screen.right() - frame.right())) <= 1);
    QVERIFY(std::abs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())) <= 1);
}

void TestDesktop::heldKeyOnAPartOpensOneBoxThatStays_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Return") << QStringLiteral("Return");
    QTest::newRow("keypad Enter") << QStringLiteral("KP_Enter");
}

void TestDesktop::heldKeyOnAPartOpensOneBoxThatStays()
{
    // The X server's own repeats, through the window manager that gives the box the keyboard:
    // the key held on a part opens one box, and that box is still open after the release.
    if (!RealX() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs an X server and xdotool");
    QFETCH(QString, key);
    QVERIFY(ShowWithItems(form.get(), 2));
    if (qEnvironmentVariableIsSet("LISTBOX_TEST_WINDOW_MANAGER"))
        QTRY_VERIFY(!form->windowHandle()->frameMargins().isNull());
    TListBox *list = form->ListBox1;
    list->SetItemIndex(0);
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    list->SetFocusedPart(PartOf(list->ItemByIndex(0), kLabelPart));
    QVERIFY(list->FocusedPart());

    QSet<QWidget *> boxes;
    bool openAfterRelease = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&boxes] {
        if (QWidget *box = QApplication::activeModalWidget())
            boxes.insert(box);
    });
    watch.start(5);
    QProcess holder;
    // Held past the server's repeat delay (660 ms), for about twenty repeats.
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                        QStringLiteral("xdotool keydown %1; sleep 1.5; xdotool keyup %1").arg(key)});
    QVERIFY(holder.waitForStarted());
    // The box's own loop runs while it is open: the end is looked at from a timer.
    QTimer::singleShot(2500, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        openAfterRelease = box && box->isVisible() && holder.state() == QProcess::NotRunning;
        if (auto *message = qobject_cast<QMessageBox *>(box))
            message->reject();
    });
    QTest::qWait(2700);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    watch.stop();
    QCOMPARE(holder.exitCode(), 0);
    qInfo("boxes opened: %d", int(boxes.size()));
    QCOMPARE(boxes.size(), 1);
    QVERIFY(openAfterRelease);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
