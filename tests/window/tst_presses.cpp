// Presses on the list act on what was under the pointer or the finger when the user pressed:
// a double click on a row that is only partly shown, fast clicks on rows at the view's edges,
// and a touch screen's drags and taps.

#include "Form2Driver.h"
#include "MessageBoxes.h"
#include "Parts.h"
#include "Windows.h"

#include "TLabel.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TListBoxRow.h"
#include "Unit2.h"

#include <QApplication>
#include <QPointingDevice>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {
// The first index of a row of list that lies at viewport y, or -1.
int RowAt(const TListBox *list, int y)
{
    const int content = list->verticalScrollBar()->value() + y;
    return content >= 0 && content < list->Count() * ItemGeometry::kHeight ? content / ItemGeometry::kHeight : -1;
}

// The window's point of a point of the item's row (item coordinates); the row is realized.
QPoint InWindow(TForm2 *form, TListBoxItem *item, const QPoint &local)
{
    return RowOf(item)->mapTo(form, local);
}

// Whether a point of the viewport lies on a clickable part of the item shown there.
bool OnAPart(TListBox *list, const QPoint &viewportPoint)
{
    const int index = RowAt(list, viewportPoint.y());
    if (index < 0)
        return false;
    TListBoxItem *item = list->ItemByIndex(index);
    const QPoint local(viewportPoint.x(), list->verticalScrollBar()->value() + viewportPoint.y() - index * ItemGeometry::kHeight);
    for (TControl *part : item->ClickableParts())
        if (part->geometry().contains(local))
            return true;
    return false;
}

// Whether the row of the item at index lies wholly within the viewport.
bool WhollyShown(const TListBox *list, int index)
{
    const int top = index * ItemGeometry::kHeight - list->verticalScrollBar()->value();
    return top >= 0 && top + ItemGeometry::kHeight <= list->viewport()->height();
}
} // namespace

class TestPresses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();

    void doubleClickOnAPartlyShownBandOnlySelects();
    void fastClicksOnBandsAtTheEdgesOpenNoReport_data();
    void fastClicksOnBandsAtTheEdgesOpenNoReport();
    void viewScrolledAfterAPressStaysWhereItWasScrolled();
    void fingerDraggedOverTheListScrollsIt_data();
    void fingerDraggedOverTheListScrollsIt();
    void tapActsOnceOnWhatItTouches_data();
    void tapActsOnceOnWhatItTouches();

private:
    std::unique_ptr<TForm2> form;
    QPointingDevice *touchScreen = nullptr; // registered with Qt, which does not delete it
};

void TestPresses::init()
{
    if (!touchScreen)
        touchScreen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    form = std::make_unique<TForm2>();
}

void TestPresses::cleanup()
{
    VerifyNothingLeftOpen(form.get());
    form.reset();
    VerifyNothingLeftOpen();
}

void TestPresses::cleanupTestCase()
{
    delete touchScreen;
    touchScreen = nullptr;
}

void TestPresses::doubleClickOnAPartlyShownBandOnlySelects()
{
    // The last row in view shows its band and 2 px of its parts, 47 px of it hidden. A double
    // click on the band, right above "Click me!": both presses land on the band, whatever the
    // first press brings into view; the item is selected and no report opens. The row comes
    // wholly into view afterwards.
    QVERIFY(ShowWithItems(form.get(), 8));
    TListBox *list = form->ListBox1;
    const int height = list->viewport()->height();
    constexpr int hidden = 47;
    const int rows = (height + hidden + ItemGeometry::kHeight - 1) / ItemGeometry::kHeight;
    list->verticalScrollBar()->setValue(rows * ItemGeometry::kHeight - height - hidden);
    Settle();
    const int index = rows - 1;
    QCOMPARE(RowAt(list, height - 1), index);
    TListBoxItem *item = list->ItemByIndex(index);
    TControl *label = PartOf(item, kLabelPart);
    QVERIFY(label);
    // On the band, where the label would be once the row came the hidden pixels up.
    const QPoint onBand(label->geometry().center().x(), label->geometry().center().y() - hidden);
    QVERIFY2(onBand.y() >= ItemGeometry::kMarginY && onBand.y() < ItemGeometry::kStripTop,
             "the fixture's row shows too much or too little of itself");
    QVERIFY(!OnAPart(list, RowOf(item)->mapTo(list->viewport(), onBand)));

    TMessageRecorder messages;
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(form.get(), item, onBand));
    QCOMPARE(messages.Texts, QStringList());
    QCOMPARE(list->ItemIndex(), index);
    QTRY_VERIFY(WhollyShown(list, index));
    QCOMPARE(messages.Texts, QStringList());
}

void TestPresses::fastClicksOnBandsAtTheEdgesOpenNoReport_data()
{
    // Two clicks in quick succession (not a double click: far apart), each on the band of a
    // row that the view cuts, the first at one edge, the second at the other; the second is
    // aimed where a part of another row would come under it if the first click's row came
    // into view at once.
    QTest::addColumn<bool>("topFirst");
    QTest::newRow("the top row, then the bottom row") << true;
    QTest::newRow("the bottom row, then the top row") << false;
}

void TestPresses::fastClicksOnBandsAtTheEdgesOpenNoReport()
{
    QFETCH(bool, topFirst);
    QVERIFY(ShowWithItems(form.get(), 8));
    TListBox *list = form->ListBox1;
    const int height = list->viewport()->height();
    // The top row 40 px hidden: the last 10 px of its band show.
    constexpr int offset = 40;
    list->verticalScrollBar()->setValue(offset);
    Settle();
    const int last = RowAt(list, height - 1);
    const int hiddenBelow = (last + 1) * ItemGeometry::kHeight - (offset + height);
    QVERIFY2(hiddenBelow > 0 && height + offset - last * ItemGeometry::kHeight > 30, "the fixture wants a band cut below");
    TListBoxItem *first = list->ItemByIndex(topFirst ? 0 : last);
    TListBoxItem *second = list->ItemByIndex(topFirst ? last : 0);
    // Where the view would be once the first click's row came wholly into view.
    const int after = topFirst ? 0 : offset + hiddenBelow;
    const QPoint firstAt(20, topFirst ? offset + 5 : 25);
    const int secondY = topFirst ? 15 : offset + 4;
    // What would lie under the second click then: a part of some row, found by its rect.
    const int landing = second->Index() * ItemGeometry::kHeight + secondY - offset + after;
    TListBoxItem *under = list->ItemByIndex(landing / ItemGeometry::kHeight);
    int x = -1;
    for (TControl *part : under->ClickableParts())
        if (part->geometry().top() <= landing % ItemGeometry::kHeight && landing % ItemGeometry::kHeight <= part->geometry().bottom())
            x = part->geometry().center().x();
    QVERIFY2(x >= 0, "no part would come under the second click");
    const QPoint secondAt(x, secondY);
    QVERIFY(!OnAPart(list, RowOf(second)->mapTo(list->viewport(), secondAt)));

    TMessageRecorder messages;
    QWindow *window = form->windowHandle();
    const QPoint secondInWindow = InWindow(form.get(), second, secondAt);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, InWindow(form.get(), first, firstAt));
    QCOMPARE(list->ItemIndex(), first->Index());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, secondInWindow);
    QCOMPARE(messages.Texts, QStringList());
    QCOMPARE(list->ItemIndex(), second->Index());
    QTRY_VERIFY(WhollyShown(list, second->Index()));
    QCOMPARE(messages.Texts, QStringList());
}

void TestPresses::viewScrolledAfterAPressStaysWhereItWasScrolled()
{
    // A click on a row the view cuts, then the wheel (or the bar) before it came into view:
    // the view stays where the user scrolled it, the row is not brought back.
    QVERIFY(ShowWithItems(form.get(), 20));
    TListBox *list = form->ListBox1;
    const int height = list->viewport()->height();
    const int last = RowAt(list, height - 1);
    QVERIFY(!WhollyShown(list, last));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      InWindow(form.get(), list->ItemByIndex(last), QPoint(20, 3)));
    QCOMPARE(list->ItemIndex(), last);
    list->verticalScrollBar()->setValue(1000);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    QCOMPARE(list->verticalScrollBar()->value(), 1000);
}

void TestPresses::fingerDraggedOverTheListScrollsIt_data()
{
    // Where the finger is put down: a part, or a band (where a press selects).
    QTest::addColumn<QString>("from");
    QTest::newRow("from Click me!") << kLabelPart;
    QTest::newRow("from a band") << kNamePart;
}

void TestPresses::fingerDraggedOverTheListScrollsIt()
{
    // A finger put on the second row and dragged 160 px up, as on a touch screen: the list
    // follows it and flings on once it is lifted, and nothing is pressed: no report, no
    // selection. A finger put down on the list while it flings stops it, and presses nothing.
    QFETCH(QString, from);
    QVERIFY(ShowWithItems(form.get(), 40));
    TListBox *list = form->ListBox1;
    QScrollBar *bar = list->verticalScrollBar();
    TListBoxItem *item = list->ItemByIndex(1);
    TControl *label = PartOf(item, kLabelPart);
    QVERIFY(label);
    TMessageRecorder messages;
    QWindow *window = form->windowHandle();
    QPoint at = InWindow(form.get(), item, from == kLabelPart ? label->geometry().center() : QPoint(20, 25));
    QTest::touchEvent(window, touchScreen).press(0, at, window);
    for (int step = 0; step < 10; ++step) {
        QTest::qWait(15);
        at.ry() -= 16;
        QTest::touchEvent(window, touchScreen).move(0, at, window);
    }
    QTest::touchEvent(window, touchScreen).release(0, at, window);
    const int lifted = bar->value();
    QVERIFY2(lifted >= 120, qPrintable(QStringLiteral("followed the finger to %1").arg(lifted)));
    QTRY_VERIFY2(bar->value() > lifted + 10, qPrintable(QStringLiteral("no fling: %1 after %2").arg(bar->value()).arg(lifted)));
    // Put down and lifted again while it flings, amid the list.
    const QPoint still = list->viewport()->mapTo(form.get(), list->viewport()->rect().center());
    QTest::touchEvent(window, touchScreen).press(0, still, window);
    QTest::touchEvent(window, touchScreen).release(0, still, window);
    const int stopped = bar->value();
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    qInfo("lifted at %d, stopped at %d, now %d", lifted, stopped, bar->value());
    QVERIFY(std::abs(bar->value() - stopped) <= 10);
    QCOMPARE(messages.Texts, QStringList());
    QCOMPARE(list->ItemIndex(), -1);
}

void TestPresses::tapActsOnceOnWhatItTouches_data()
{
    // A finger's tap: on a part, its report once; on a band, the item selected and no report.
    QTest::addColumn<QString>("target");
    QTest::newRow("Click me!") << kLabelPart;
    QTest::newRow("diskette") << kDiskettePart;
    QTest::newRow("band") << kNamePart;
}

void TestPresses::tapActsOnceOnWhatItTouches()
{
    QFETCH(QString, target);
    QVERIFY(ShowWithItems(form.get(), 6));
    TListBox *list = form->ListBox1;
    TListBoxItem *item = list->ItemByIndex(1);
    const bool band = target == kNamePart;
    const QPoint local = band ? QPoint(20, 25) : PartOf(item, target)->geometry().center();
    QString expected;
    if (!band) {
        TControl *part = PartOf(item, target);
        expected = QStringLiteral("Hello World... %1 -> %2")
                       .arg(QString::fromLatin1(part->metaObject()->className()), part->objectName());
    }
    TMessageRecorder messages;
    QWindow *window = form->windowHandle();
    const QPoint at = InWindow(form.get(), item, local);
    QTest::touchEvent(window, touchScreen).press(0, at, window);
    QTest::qWait(30);
    QTest::touchEvent(window, touchScreen).release(0, at, window);
    if (band) {
        QTRY_COMPARE(list->ItemIndex(), 1);
    } else {
        QTRY_COMPARE(messages.Texts.size(), 1);
        QCOMPARE(messages.Texts.first(), expected);
    }
    // Nothing more comes of the one tap (a press replayed late, a second click).
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    QCOMPARE(messages.Texts.size(), band ? 0 : 1);
    QCOMPARE(list->ItemIndex(), band ? 1 : -1);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
}

QTEST_MAIN(TestPresses)
#include "tst_presses.moc"
