// The main window and its handlers, for behaviour that does not depend on absolute serial
// numbers (those tests are in tst_window_serials.cpp, one process per function).

#include "Form2Driver.h"
#include "Hover.h"
#include "MessageBoxes.h"
#include "Parts.h"
#include "Windows.h"

#include "TButton.h"
#include "TDialogs.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TPanel.h"
#include "Unit2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>

namespace {
// Counts the paint events that reach the watched widgets.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(std::initializer_list<QWidget *> watched)
    {
        for (QWidget *w : watched)
            w->installEventFilter(this);
    }
    int Count(const QObject *w) const { return FCounts.value(w); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++FCounts[watched];
        return false;
    }

private:
    QHash<const QObject *, int> FCounts;
};

// Sender classes that only the click report knows about.
class TMyLabel : public TLabel
{
    Q_OBJECT
public:
    using TLabel::TLabel;
};

class TMyImage : public TImage
{
    Q_OBJECT
public:
    using TImage::TImage;
};
} // namespace

class TestForm2 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startStateIsWrittenBeforeShow();
    void windowIsCentredWhenFirstShown();
    void bandsKeepHeightsOnResize_data();
    void bandsKeepHeightsOnResize();
    void tabGoesListThenButtons();

    void addKeepsSelection();
    void pressingAddRepaintsNoLabel();
    void removeWithNothingSelectedAsks_data();
    void removeWithNothingSelectedAsks();
    void removeSelectedItemKeepsItOwned_data();
    void removeSelectedItemKeepsItOwned();

    void selectionChangeUpdatesStatusLines_data();
    void selectionChangeUpdatesStatusLines();
    void statusLineShowsJustTheNewText_data();
    void statusLineShowsJustTheNewText();
    void statusLineIsRepaintedInTheTurnItIsWritten_data();
    void statusLineIsRepaintedInTheTurnItIsWritten();
    void keysMoveSelection_data();
    void keysMoveSelection();
    void keysWalkThePartsOfTheCurrentItem_data();
    void keysWalkThePartsOfTheCurrentItem();
    void keysClickAPartAsThePointerDoes_data();
    void keysClickAPartAsThePointerDoes();
    void heldKeyActsOnce_data();
    void heldKeyActsOnce();
    void heldSpaceClicksOnceThoughItsRepeatsComeUnmarked_data();
    void heldSpaceClicksOnceThoughItsRepeatsComeUnmarked();
    void heldKeyLeavesTheBoxItOpened_data();
    void heldKeyLeavesTheBoxItOpened();
    void repeatsOfAKeyHeldBeforeTheBoxLeaveIt();
    void partCursorFallsBackWhenItsPlaceGoes_data();
    void partCursorFallsBackWhenItsPlaceGoes();
    void pointerBoxLeavesTheKeyboardWhereItWas_data();
    void pointerBoxLeavesTheKeyboardWhereItWas();
    void panelDrawsItsFrameOnItsEdge();
    void labelTextFollowsItsSize_data();
    void labelTextFollowsItsSize();
    void buttonCaptionFollowsTextFontAndSize_data();
    void buttonCaptionFollowsTextFontAndSize();
    void keyStepsShowWhatAFreshPaintShows();
    void partsKeepWhatTheyWereGivenAcrossRows();
    void scrolledListShowsWhatAFreshPaintShows_data();
    void scrolledListShowsWhatAFreshPaintShows();
    void clickOnTopBandSelectsWithoutReport_data();
    void clickOnTopBandSelectsWithoutReport();

    void wiredPartShowsHintAndReportsClick_data();
    void wiredPartShowsHintAndReportsClick();
    void pressClicksOnlyWhenReleasedOnThePart_data();
    void pressClicksOnlyWhenReleasedOnThePart();
    void clickReportNamesLabelsAndImagesOnly_data();
    void clickReportNamesLabelsAndImagesOnly();
    void rebuiltPresentationDropsWiring();
    void itemsAddedBeforeShowAreWired();
    void reportOutlivesTheClickThatOpenedIt_data();
    void reportOutlivesTheClickThatOpenedIt();

private:
    std::unique_ptr<TForm2> form;
};

void TestForm2::init()
{
    form = std::make_unique<TForm2>();
}

void TestForm2::cleanup()
{
    VerifyNothingLeftOpen(form.get());
    form.reset();
    QToolTip::hideText();
    VerifyNothingLeftOpen();
}

void TestForm2::startStateIsWrittenBeforeShow()
{
    // Not shown yet: whatever a user would first see is already in place.
    QVERIFY(!form->isVisible());
    QCOMPARE(form->Label2->Text(), CountLine(0));
    QCOMPARE(form->Label3->Text(), QStringLiteral("nothing selected"));
    QCOMPARE(form->ListBox1->Count(), 0);
    QCOMPARE(form->ListBox1->ItemIndex(), -1);
    QVERIFY(!form->ListBox1->Selected());
    QCOMPARE(form->ListBox1->Hint(), QStringLiteral("This will be the TIP for ListBox at general..."));
    QCOMPARE(form->windowTitle(), QStringLiteral("Form2"));
    QCOMPARE(form->size(), QSize(349, 416));
    QVERIFY(form->ShowHint());

    for (TLabel *status : {form->Label2, form->Label3}) {
        const QFont font = status->font();
        QVERIFY2(font.bold(), qPrintable(status->Name()));
        QVERIFY(!font.italic());
        QVERIFY(!font.underline());
        QVERIFY(!font.strikeOut());
        QVERIFY(font.stretch() == QFont::AnyStretch || font.stretch() == QFont::Unstretched);
        QCOMPARE(font.pointSizeF(), QApplication::font(status).pointSizeF());
    }
}

void TestForm2::windowIsCentredWhenFirstShown()
{
    QVERIFY(ShowAndActivate(form.get()));
    const QRect screen = form->screen()->geometry();
    const QPoint offset = form->frameGeometry().center() - screen.center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));

    // Only the first show places the window; later ones keep where the user put it.
    const QPoint moved = form->pos() + QPoint(-37, 23);
    form->move(moved);
    QTRY_COMPARE(form->pos(), moved);
    form->hide();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(form->pos(), moved);
}

void TestForm2::bandsKeepHeightsOnResize_data()
{
    QTest::addColumn<QSize>("client");
    QTest::newRow("designed 349x416") << QSize(349, 416);
    QTest::newRow("wider and taller") << QSize(520, 640);
    QTest::newRow("narrower") << QSize(260, 416);
    QTest::newRow("shorter") << QSize(349, 200);
}

void TestForm2::bandsKeepHeightsOnResize()
{
    QFETCH(QSize, client);
    QVERIFY(ShowAndActivate(form.get()));
    form->resize(client);
    QTRY_COMPARE(form->size(), client);

    const int w = client.width();
    QCOMPARE(form->Panel1->geometry(), QRect(0, 0, w, 41));
    QCOMPARE(form->Label2->geometry(), QRect(0, 41, w, 32));
    QCOMPARE(form->Label3->geometry(), QRect(0, 73, w, 32));
    QCOMPARE(form->ListBox1->geometry(), QRect(0, 105, w, client.height() - 105));
    // The header's contents are not aligned: they stay where they were designed.
    QCOMPARE(form->Label1->pos(), QPoint(8, 13));
    QCOMPARE(form->Button1->geometry(), QRect(120, 8, 89, 22));
    QCOMPARE(form->Btn_Remove_Item->geometry(), QRect(216, 8, 105, 22));
}

void TestForm2::tabGoesListThenButtons()
{
    QVERIFY(ShowWithItems(form.get(), 2));
    form->ListBox1->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), form->ListBox1);

    // A full round: labels and panel are never visited.
    const QList<QWidget *> expected{form->Button1, form->Btn_Remove_Item, form->ListBox1};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    for (QWidget *passive : std::initializer_list<QWidget *>{form->Label1, form->Label2, form->Label3, form->Panel1})
        QCOMPARE(passive->focusPolicy(), Qt::NoFocus);

    // Focus a keyboard user can see: the focused list marks its current item, and only that
    // changes when the focus moves on.
    TListBoxItem *item = form->ListBox1->ItemByIndex(0);
    form->ListBox1->SetItemIndex(0);
    const QImage focused = RowOf(item)->grab().toImage();
    form->Button1->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), form->Button1);
    QVERIFY(RowOf(item)->grab().toImage() != focused);
}

void TestForm2::pressingAddRepaintsNoLabel()
{
    // Label1 ends where Button1 starts: the button's repaints on press and release must stay
    // on the button (Label2, the count line, repaints because the count changed).
    QVERIFY(ShowAndActivate(form.get()));
    Settle();
    TPaintCounter paints{form->Button1, form->Label1, form->Label3};
    const QPoint inside(10, 11);
    QTest::mousePress(form->Button1, Qt::LeftButton, {}, inside);
    QTRY_VERIFY(paints.Count(form->Button1) >= 1);
    QTest::mouseRelease(form->Button1, Qt::LeftButton, {}, inside);
    QTRY_VERIFY(paints.Count(form->Button1) >= 2);
    Settle();
    QCOMPARE(form->ListBox1->Count(), 2);
    QCOMPARE(paints.Count(form->Label1), 0);
    QCOMPARE(paints.Count(form->Label3), 0);
}

void TestForm2::addKeepsSelection()
{
    QVERIFY(ShowWithItems(form.get(), 2));
    form->ListBox1->SetItemIndex(1);
    TListBoxItem *selected = form->ListBox1->Selected();
    QSignalSpy changes(form->ListBox1, &TListBox::OnChange);

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(form->ListBox1->Count(), 4);
    QCOMPARE(form->Label2->Text(), CountLine(4));
    QCOMPARE(form->ListBox1->Selected(), selected);
    QCOMPARE(form->Label3->Text(), SelectionLine(1));
    QCOMPARE(changes.count(), 0);
}

void TestForm2::removeWithNothingSelectedAsks_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("selectThenClear");
    QTest::newRow("empty list") << 0 << false;
    QTest::newRow("items, none selected") << 1 << false;
    QTest::newRow("selection cleared") << 2 << true;
}

void TestForm2::removeWithNothingSelectedAsks()
{
    QFETCH(int, clicks);
    QFETCH(bool, selectThenClear);
    QVERIFY(ShowWithItems(form.get(), 2 * clicks));
    if (selectThenClear) {
        form->ListBox1->SetItemIndex(1);
        form->ListBox1->SetItemIndex(-1);
    }
    // Markers show that neither status line is written.
    form->Label2->SetText(QStringLiteral("count marker"));
    form->Label3->SetText(QStringLiteral("selection marker"));

    // The real box: modal, one OK button.
    const auto answered = AnswerMessageBoxesDuring([&] { QTest::mouseClick(form->Btn_Remove_Item, Qt::LeftButton); });
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered[0].Text, QStringLiteral("Please, select a item"));
    QVERIFY(answered[0].OnlyOkButton);
    QCOMPARE(form->Label2->Text(), QStringLiteral("count marker"));
    QCOMPARE(form->Label3->Text(), QStringLiteral("selection marker"));
    QCOMPARE(form->ListBox1->Count(), 2 * clicks);
}

void TestForm2::removeSelectedItemKeepsItOwned_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 2;
    QTest::newRow("last") << 3;
}

void TestForm2::removeSelectedItemKeepsItOwned()
{
    QFETCH(int, index);
    QVERIFY(ShowWithItems(form.get(), 4));
    TListBox *list = form->ListBox1;
    QVector<TListBoxItem *> before;
    for (int i = 0; i < list->Count(); ++i)
        before << list->ItemByIndex(i);
    list->SetItemIndex(index);
    QCOMPARE(form->Label3->Text(), SelectionLine(index));
    QPointer<TListBoxItem> removed = before[index];

    QSignalSpy changes(list, &TListBox::OnChange);
    TMessageRecorder messages;
    QTest::mouseClick(form->Btn_Remove_Item, Qt::LeftButton);
    QCOMPARE(messages.Texts, QStringList());

    // The list reports the lost selection while the item goes out; the handler has the last word.
    QVERIFY(changes.count() >= 1);
    QCOMPARE(form->Label3->Text(), QStringLiteral("nothing selected"));
    QCOMPARE(form->Label2->Text(), CountLine(3));
    QCOMPARE(list->ItemIndex(), -1);
    before.removeAt(index);
    QCOMPARE(list->Count(), 3);
    for (int i = 0; i < list->Count(); ++i)
        QCOMPARE(list->ItemByIndex(i), before[i]);

    // Out of the list and off screen, but alive and still the list's (a pending delete would run now).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(removed);
    QCOMPARE(removed->Owner(), list);
    QVERIFY(!removed->Row());
    QVERIFY(!removed->ListBox());
    QVERIFY(!list->ItemsOnScreen().contains(removed.data()));
    QPointer<TListBox> listGuard = list;
    form.reset();
    QVERIFY(!removed);
    QVERIFY(!listGuard);
}

void TestForm2::selectionChangeUpdatesStatusLines_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("selectionLine");
    QTest::newRow("first item") << -1 << 0 << SelectionLine(0);
    QTest::newRow("second item") << -1 << 1 << SelectionLine(1);
    QTest::newRow("second to first") << 1 << 0 << SelectionLine(0);
    // Nothing selected any more: only the count line is refreshed.
    QTest::newRow("cleared") << 1 << -1 << SelectionLine(1);
}

void TestForm2::statusLineShowsJustTheNewText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("onePass"); // every text written in one turn of the event loop
    QTest::newRow("count gains a digit") << QStringList{CountLine(98), CountLine(100)} << false;
    QTest::newRow("count loses a digit") << QStringList{CountLine(100), CountLine(98)} << false;
    QTest::newRow("nothing shared") << QStringList{CountLine(4), QStringLiteral("It was clicked some ListBox Item... 3")}
                                    << false;
    QTest::newRow("words shared, new end") << QStringList{QStringLiteral("It was clicked some ListBox Item... 3"),
                                                          QStringLiteral("It was clicked some ListBox Items")}
                                           << false;
    QTest::newRow("to empty and back") << QStringList{CountLine(7), QString(), CountLine(8)} << false;
    // As one click on "Btn_Add_Items" does: the line is written once per item added.
    QTest::newRow("two counts in one pass, gaining a digit") << QStringList{CountLine(98), CountLine(99), CountLine(100)}
                                                             << true;
    QTest::newRow("other words and back in one pass")
        << QStringList{CountLine(8), QStringLiteral("It was clicked some ListBox Item... 3"), CountLine(8)} << true;
    QTest::newRow("other words, then two counts in one pass")
        << QStringList{QStringLiteral("It was clicked some ListBox Item... 3"), CountLine(8), CountLine(9)} << true;
    QTest::newRow("shorter, then other words in one pass")
        << QStringList{CountLine(100), CountLine(10), QStringLiteral("It was clicked some ListBox Item... 3")} << true;
}

void TestForm2::statusLineShowsJustTheNewText()
{
    // A changed status line repaints only past the words it keeps; what is on screen then must
    // be what a full repaint of the new text gives.
    QFETCH(QStringList, texts);
    QFETCH(bool, onePass);
    QVERIFY(ShowAndActivate(form.get()));
    TLabel *line = form->Label2;
    auto onScreen = [&] {
        Settle();
        return OnScreen(line);
    };
    // The first text is on screen before the changes.
    line->SetText(texts.first());
    onScreen();
    for (const QString &text : texts.mid(1)) {
        line->SetText(text);
        if (!onePass)
            onScreen();
    }
    const QImage afterChanges = onScreen();
    line->repaint();
    QCOMPARE(afterChanges, onScreen());
}

void TestForm2::statusLineIsRepaintedInTheTurnItIsWritten_data()
{
    QTest::addColumn<QStringList>("texts");
    const QString tooLong = CountLine(9) + QStringLiteral(" and a tail far too long for the line to hold whole");
    QTest::newRow("count") << QStringList{CountLine(8), CountLine(9)};
    QTest::newRow("count, twice") << QStringList{CountLine(8), CountLine(9), CountLine(10)};
    QTest::newRow("no longer fits in its own font") << QStringList{CountLine(8), tooLong};
    QTest::newRow("fits again") << QStringList{tooLong, CountLine(9)};
    QTest::newRow("no longer fits, then fits again") << QStringList{CountLine(8), tooLong, CountLine(10)};
}

void TestForm2::statusLineIsRepaintedInTheTurnItIsWritten()
{
    // What a turn of the event loop that wrote the line paints is the new text, whole, in the
    // font it now needs: nothing of it waits for a later turn.
    QFETCH(QStringList, texts);
    QVERIFY(ShowAndActivate(form.get()));
    TLabel *line = form->Label2;
    auto shown = [&] { return OnScreen(line); };
    line->SetText(texts.first());
    Settle();
    for (const QString &text : texts.mid(1))
        line->SetText(text);
    QCoreApplication::processEvents();
    const QImage afterOneTurn = shown();
    line->repaint();
    QCOMPARE(afterOneTurn, shown());
}

void TestForm2::selectionChangeUpdatesStatusLines()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, selectionLine);
    QVERIFY(ShowWithItems(form.get(), 2));
    form->ListBox1->SetItemIndex(from);
    form->Label2->SetText(QStringLiteral("stale"));

    QSignalSpy changes(form->ListBox1, &TListBox::OnChange);
    form->ListBox1->SetItemIndex(to);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(form->Label2->Text(), CountLine(2));
    QCOMPARE(form->Label3->Text(), selectionLine);
}

void TestForm2::keysMoveSelection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("down from none") << -1 << int(Qt::Key_Down) << 0;
    QTest::newRow("up from none") << -1 << int(Qt::Key_Up) << 0;
    QTest::newRow("down") << 1 << int(Qt::Key_Down) << 2;
    QTest::newRow("up") << 2 << int(Qt::Key_Up) << 1;
    QTest::newRow("down at last") << 3 << int(Qt::Key_Down) << 3;
    QTest::newRow("up at first") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("home") << 2 << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << 1 << int(Qt::Key_End) << 3;
    QTest::newRow("end from none") << -1 << int(Qt::Key_End) << 3;
}

void TestForm2::keysMoveSelection()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    QVERIFY(ShowWithItems(form.get(), 4));
    form->ListBox1->SetItemIndex(from);
    form->ListBox1->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form->ListBox1->hasFocus());
    const QString selectionBefore = form->Label3->Text();

    QSignalSpy changes(form->ListBox1, &TListBox::OnChange);
    QTest::keyClick(form->ListBox1, Qt::Key(key));
    QCOMPARE(form->ListBox1->ItemIndex(), to);
    QCOMPARE(changes.count(), from == to ? 0 : 1);
    QCOMPARE(form->Label3->Text(), from == to ? selectionBefore : SelectionLine(to));
    // The new current item is on screen.
    QVERIFY(form->ListBox1->ItemsOnScreen().contains(form->ListBox1->ItemByIndex(to)));
}

void TestForm2::keysWalkThePartsOfTheCurrentItem_data()
{
    // keys: names of keys pressed in turn in the focused list, whose item 1 is current;
    // where: the style name of the part the keyboard is on then, "item" for the item itself,
    // or the name of the control that took the focus.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("current");
    QTest::newRow("Right: the diskette") << "Right" << kDiskettePart << 1;
    QTest::newRow("Right twice: Click me!") << "Right Right" << kLabelPart << 1;
    QTest::newRow("Right three times: the folder") << "Right Right Right" << kFolderPart << 1;
    QTest::newRow("Right past the folder stays") << "Right Right Right Right" << kFolderPart << 1;
    QTest::newRow("Left: back to the item") << "Right Left" << "item" << 1;
    QTest::newRow("Left on the item stays") << "Left" << "item" << 1;
    QTest::newRow("Escape: back to the item") << "Right Right Escape" << "item" << 1;
    QTest::newRow("Tab: the diskette") << "Tab" << kDiskettePart << 1;
    QTest::newRow("Tab past the folder leaves the list") << "Tab Tab Tab Tab" << "Button1" << 1;
    QTest::newRow("Shift+Tab from a part: the item") << "Right Right Backtab Backtab" << "item" << 1;
    QTest::newRow("Shift+Tab from the item leaves the list") << "Backtab" << "Btn_Remove_Item" << 1;
    QTest::newRow("Down: the next item, on the item") << "Right Down" << "item" << 2;
    QTest::newRow("Down then Up: the item, not its old part") << "Right Right Down Up" << "item" << 1;
    QTest::newRow("Down then Up, then Right: the first part") << "Right Right Down Up Right" << kDiskettePart << 1;
}

void TestForm2::keysWalkThePartsOfTheCurrentItem()
{
    QFETCH(QString, keys);
    QFETCH(QString, where);
    QFETCH(int, current);
    QVERIFY(ShowWithItems(form.get(), 4));
    TListBox *list = form->ListBox1;
    list->SetItemIndex(1);
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    const QHash<QString, Qt::Key> named{{"Right", Qt::Key_Right}, {"Left", Qt::Key_Left}, {"Escape", Qt::Key_Escape},
                                        {"Tab", Qt::Key_Tab},     {"Backtab", Qt::Key_Backtab}, {"Down", Qt::Key_Down},
                                        {"Up", Qt::Key_Up}};
    for (const QString &name : keys.split(QLatin1Char(' ')))
        QTest::keyClick(QApplication::focusWidget(), named.value(name));

    QCOMPARE(list->ItemIndex(), current);
    if (where == QLatin1String("Button1") || where == QLatin1String("Btn_Remove_Item")) {
        QCOMPARE(QApplication::focusWidget()->objectName(), where);
        return;
    }
    QCOMPARE(QApplication::focusWidget(), list);
    TControl *part = list->FocusedPart();
    QCOMPARE(part ? part->StyleName() : QStringLiteral("item"), where);
}

void TestForm2::keysClickAPartAsThePointerDoes_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("key");
    QTest::newRow("diskette, Space") << kDiskettePart << int(Qt::Key_Space);
    QTest::newRow("Click me!, Return") << kLabelPart << int(Qt::Key_Return);
    QTest::newRow("folder, Enter") << kFolderPart << int(Qt::Key_Enter);
    QTest::newRow("the item itself, Space: nothing") << QString() << int(Qt::Key_Space);
}

void TestForm2::keysClickAPartAsThePointerDoes()
{
    QFETCH(QString, styleName);
    QFETCH(int, key);
    QVERIFY(ShowWithItems(form.get(), 4));
    TListBox *list = form->ListBox1;
    TListBoxItem *item = list->ItemByIndex(2);
    TControl *part = styleName.isEmpty() ? nullptr : PartOf(item, styleName);
    TMessageRecorder messages;
    if (part)
        ClickCentreThroughWindow(part);
    QCOMPARE(messages.Texts.size(), part ? 1 : 0);

    list->SetItemIndex(2);
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    list->SetFocusedPart(part);
    QCOMPARE(list->FocusedPart(), part);
    const QString selectionLine = form->Label3->Text();
    QSignalSpy changes(list, &TListBox::OnChange);
    QTest::keyClick(list, Qt::Key(key));
    // The report the pointer's click gave (the same handler, the same Sender), and the list is
    // left as it was: the same item selected, the keyboard still on the part.
    QCOMPARE(messages.Texts.size(), part ? 2 : 0);
    if (part)
        QCOMPARE(messages.Texts.at(1), messages.Texts.at(0));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(list->ItemIndex(), 2);
    QCOMPARE(form->Label3->Text(), selectionLine);
    QCOMPARE(list->FocusedPart(), part);
}

namespace {
// One step of a key held down on window, as the platform delivers it: the first press, then
// each repeat as a release and a press both marked as repeats, then the last release.
void KeyStep(QWindow *window, Qt::Key key, bool press, bool repeat)
{
    QTest::simulateEvent(window, press, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString(),
                         repeat);
}

void KeyRepeats(QWindow *window, Qt::Key key, int repeats)
{
    for (int i = 0; i < repeats; ++i) {
        KeyStep(window, key, false, true);
        KeyStep(window, key, true, true);
    }
}
} // namespace

void TestForm2::heldKeyActsOnce_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::newRow("diskette, Space") << kDiskettePart << int(Qt::Key_Space);
    QTest::newRow("Click me!, Return") << kLabelPart << int(Qt::Key_Return);
    QTest::newRow("folder, Enter") << kFolderPart << int(Qt::Key_Enter);
    QTest::newRow("Btn_Add_Items, Space") << QStringLiteral("Button1") << int(Qt::Key_Space);
}

void TestForm2::heldKeyActsOnce()
{
    // Held for a while: the part's report or the button's click comes once, not once a repeat.
    QFETCH(QString, target);
    QFETCH(int, key);
    QVERIFY(ShowWithItems(form.get(), 4));
    TListBox *list = form->ListBox1;
    TMessageRecorder messages;
    int clicks = 0;
    if (target == QLatin1String("Button1")) {
        connect(form->Button1, &TButton::OnClick, this, [&clicks] { ++clicks; });
        form->Button1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(form->Button1->hasFocus());
    } else {
        list->SetItemIndex(2);
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        list->SetFocusedPart(PartOf(list->ItemByIndex(2), target));
        QVERIFY(list->FocusedPart());
    }
    QWindow *window = form->windowHandle();
    KeyStep(window, Qt::Key(key), true, false);
    KeyRepeats(window, Qt::Key(key), 10);
    KeyStep(window, Qt::Key(key), false, false);
    QCoreApplication::processEvents();
    if (target == QLatin1String("Button1")) {
        QTRY_COMPARE(clicks, 1);
        QCOMPARE(list->Count(), 6);
    } else {
        QCOMPARE(messages.Texts.size(), 1);
    }
}

using TKeySteps = QVector<QPair<bool, int>>; // (press?, time) of key events

void TestForm2::heldSpaceClicksOnceThoughItsRepeatsComeUnmarked_data()
{
    // Under X a repeat is a release and a press of one time, which Qt does not always mark
    // as a repeat. Each event is (press?, time); none is marked.
    QTest::addColumn<TKeySteps>("events");
    QTest::addColumn<int>("clicks");
    QTest::newRow("held: its repeats unmarked")
        << TKeySteps{{true, 1000}, {false, 1250}, {true, 1250}, {false, 1283}, {true, 1283},
                                     {false, 1316}, {true, 1316}, {false, 1400}}
        << 1;
    QTest::newRow("pressed twice, quickly") << TKeySteps{{true, 1000}, {false, 1040}, {true, 1041}, {false, 1080}}
                                            << 2;
}

void TestForm2::heldSpaceClicksOnceThoughItsRepeatsComeUnmarked()
{
    QFETCH(TKeySteps, events);
    QFETCH(int, clicks);
    QVERIFY(ShowAndActivate(form.get()));
    TButton *button = form->Button1;
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    int clicked = 0;
    connect(button, &TButton::OnClick, this, [&clicked] { ++clicked; });
    // One batch, as the platform hands over what it read together.
    for (const auto &[press, time] : events) {
        QKeyEvent key(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        key.setTimestamp(ulong(time));
        QApplication::sendEvent(button, &key);
    }
    QTRY_COMPARE(clicked, clicks);
    QCOMPARE(form->ListBox1->Count(), 2 * clicks);
    QVERIFY(!button->isDown());
}

void TestForm2::heldKeyLeavesTheBoxItOpened_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("releaseReachesBox");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("Return, released where the box never hears") << int(Qt::Key_Return) << false;
    QTest::newRow("Space, released where the box never hears") << int(Qt::Key_Space) << false;
}

void TestForm2::heldKeyLeavesTheBoxItOpened()
{
    // The key that opened a part's report is still down when the box comes: its repeats and
    // its release reach the box's OK button, which must not take them. Under X the first
    // repeat to reach the box, once the window manager gives it the keyboard, comes unmarked.
    // The box stays until a key pressed while it is open answers it; a tap after a release the
    // box never got (the keyboard was still on the window it blocks) is such a key.
    QFETCH(int, key);
    QFETCH(bool, releaseReachesBox);
#ifdef Q_OS_WIN
    // Unmarked repeats are X11's. Under Wine every row also waits 30 s after the box is
    // answered before its exec() returns, whatever the key (not found why).
    QSKIP("the unmarked repeats of X11; under Wine each row stalls for 30 s");
#endif
    QVERIFY(ShowWithItems(form.get(), 4));
    TListBox *list = form->ListBox1;
    list->SetItemIndex(1);
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    list->SetFocusedPart(PartOf(list->ItemByIndex(1), kLabelPart));
    QVERIFY(list->FocusedPart());

    int boxes = 0;
    bool stayedThroughRepeats = false, stayedThroughRelease = false, answered = false;
    QTimer::singleShot(0, this, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++boxes;
        // The keys go where a user's would: to the box's OK button, which has the focus.
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        if (!QTest::qWaitFor([&] { return box && QApplication::focusWidget() == ok; }))
            return box->reject();
        QWindow *window = box->windowHandle();
        KeyStep(window, Qt::Key(key), true, false);
        KeyRepeats(window, Qt::Key(key), 5);
        // A repeat that Qt did not mark: a release and a press of one time.
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent repeat(type, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
            repeat.setTimestamp(7);
            QApplication::sendEvent(ok, &repeat);
        }
        KeyRepeats(window, Qt::Key(key), 2);
        stayedThroughRepeats = box && box->isVisible();
        if (!stayedThroughRepeats)
            return;
        if (releaseReachesBox)
            KeyStep(window, Qt::Key(key), false, false);
        QCoreApplication::processEvents();
        stayedThroughRelease = box && box->isVisible();
        if (!stayedThroughRelease)
            return;
        // A fresh press answers it, as the box's own keys always do. A person's comes later
        // than the millisecond of the release, which a repeat's press shares.
        QTest::qWait(5);
        QTest::keyClick(window, Qt::Key(key));
        answered = !box || !box->isVisible();
        if (box && box->isVisible())
            box->reject();
    });
    KeyStep(form->windowHandle(), Qt::Key(key), true, false);
    QCOMPARE(boxes, 1);
    QVERIFY(stayedThroughRepeats);
    QVERIFY(stayedThroughRelease);
    QVERIFY(answered);
    Settle();
    QVERIFY(!QApplication::activeModalWidget());
}

void TestForm2::repeatsOfAKeyHeldBeforeTheBoxLeaveIt()
{
    // A box opened by the pointer while Return is held (pressed elsewhere): the repeats that
    // reach it are not its own.
    QVERIFY(ShowWithItems(form.get(), 2));
    bool stayed = false;
    QTimer::singleShot(0, this, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        if (!QTest::qWaitFor([&] { return box && QApplication::focusWidget() == ok; }))
            return box->reject();
        KeyRepeats(box->windowHandle(), Qt::Key_Return, 3);
        stayed = box && box->isVisible();
        if (box)
            box->reject();
    });
    ClickCentreThroughWindow(PartOf(form->ListBox1->ItemByIndex(0), kFolderPart));
    QVERIFY(stayed);
    Settle();
    QVERIFY(!QApplication::activeModalWidget());
}

void TestForm2::partCursorFallsBackWhenItsPlaceGoes_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the item is removed") << "remove";
    QTest::newRow("the item scrolls off: the part stays") << "scroll";
    QTest::newRow("the item is built again") << "rebuild";
    QTest::newRow("the focus comes back by Tab") << "tab";
    QTest::newRow("the window comes back: the part stays") << "window";
}

void TestForm2::partCursorFallsBackWhenItsPlaceGoes()
{
    QFETCH(QString, what);
    QVERIFY(ShowWithItems(form.get(), 10));
    TListBox *list = form->ListBox1;
    list->SetItemIndex(0);
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Right);
    TControl *diskette = PartOf(list->ItemByIndex(0), kDiskettePart);
    QCOMPARE(list->FocusedPart(), diskette);

    TListBoxItem *item = list->ItemByIndex(0);
    if (what == QLatin1String("remove")) {
        list->RemoveObject(item);
        QCOMPARE(list->ItemIndex(), -1);
    } else if (what == QLatin1String("scroll")) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QVERIFY(!list->ItemsOnScreen().contains(item));
        QCOMPARE(list->ItemIndex(), 0);
    } else if (what == QLatin1String("rebuild")) {
        item->NeedStyleLookup();
    } else {
        form->Button1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(form->Button1->hasFocus());
        list->setFocus(what == QLatin1String("tab") ? Qt::BacktabFocusReason : Qt::ActiveWindowFocusReason);
        QTRY_VERIFY(list->hasFocus());
    }
    const bool stays = what == QLatin1String("window") || what == QLatin1String("scroll");
    QCOMPARE(list->FocusedPart(), stays ? diskette : nullptr);
    QVERIFY(list->hasFocus());
}

void TestForm2::pointerBoxLeavesTheKeyboardWhereItWas_data()
{
    // The keyboard is on the current item's folder, then the pointer clicks a part (a real
    // box opens and is answered); where the keyboard is once the box is closed.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("after");
    QTest::newRow("in the list: the folder stays") << "stay" << kDiskettePart << kFolderPart;
    QTest::newRow("left by Tab, the current item's part: the item") << "tab" << kDiskettePart << "item";
    QTest::newRow("left by Tab, the folder itself: the item") << "tab" << kFolderPart << "item";
    QTest::newRow("left by Tab, another item's part: the item") << "tab other" << kLabelPart << "item";
}

void TestForm2::pointerBoxLeavesTheKeyboardWhereItWas()
{
    QFETCH(QString, before);
    QFETCH(QString, clicked);
    QFETCH(QString, after);
    QVERIFY(ShowWithItems(form.get(), 4));
    TListBox *list = form->ListBox1;
    list->SetItemIndex(1);
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(list->FocusedPart(), PartOf(list->ItemByIndex(1), kFolderPart));
    if (before.startsWith(QLatin1String("tab"))) {
        QTest::keyClick(list, Qt::Key_Tab);
        QTRY_VERIFY(form->Button1->hasFocus());
    }
    TListBoxItem *target = list->ItemByIndex(before == QLatin1String("tab other") ? 2 : 1);
    const auto answered = AnswerMessageBoxesDuring([&] { ClickCentreThroughWindow(PartOf(target, clicked)); });
    QCOMPARE(answered.size(), 1);
    Settle();
    // The window system gives the window back its activation once the box is gone (offscreen,
    // the test does).
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->ItemIndex(), 1);
    TControl *part = list->FocusedPart();
    QCOMPARE(part ? part->StyleName() : QStringLiteral("item"), after);
}

void TestForm2::panelDrawsItsFrameOnItsEdge()
{
    // A one-pixel frame in the mid colour on the panel's outermost pixels, on its fill.
    TPanel panel;
    panel.resize(37, 11);
    const QImage drawn = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb fill = panel.palette().color(QPalette::Window).darker(104).rgb();
    const QRgb frame = panel.palette().color(QPalette::Mid).rgb();
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == drawn.width() - 1 || y == drawn.height() - 1;
            QVERIFY2(drawn.pixel(x, y) == (edge ? frame : fill), qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
}

void TestForm2::labelTextFollowsItsSize_data()
{
    // A label drawn at one size, then resized in steps: it draws what a label made at the
    // last size draws (the text shrunk or elided where it no longer fits, whole again where
    // it fits), on one line and wrapped.
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QVector<QSize>>("sizes");
    const QVector<QSize> narrower{{349, 32}, {120, 32}};
    const QVector<QSize> lower{{349, 32}, {349, 8}};
    const QVector<QSize> backAgain{{349, 32}, {90, 32}, {349, 32}};
    const QVector<QSize> wider{{120, 32}, {349, 40}};
    QTest::newRow("one line, narrower") << false << narrower;
    QTest::newRow("one line, lower") << false << lower;
    QTest::newRow("one line, narrower and back") << false << backAgain;
    QTest::newRow("one line, wider") << false << wider;
    QTest::newRow("wrapped, narrower") << true << QVector<QSize>{{349, 40}, {100, 40}};
    QTest::newRow("wrapped, narrower and back") << true << QVector<QSize>{{349, 40}, {60, 40}, {349, 40}};
}

void TestForm2::labelTextFollowsItsSize()
{
    QFETCH(bool, wordWrap);
    QFETCH(QVector<QSize>, sizes);
    const QString text = QStringLiteral("It was clicked some ListBox Item... 1234");
    auto makeLabel = [&](const QSize &size) {
        auto label = std::make_unique<TLabel>();
        label->SetWordWrap(wordWrap);
        label->SetText(text);
        label->resize(size);
        return label;
    };
    auto resized = makeLabel(sizes.first());
    for (const QSize &size : sizes) {
        resized->resize(size);
        resized->grab();
    }
    QCOMPARE(resized->grab().toImage(), makeLabel(sizes.last())->grab().toImage());
}

void TestForm2::buttonCaptionFollowsTextFontAndSize_data()
{
    // Each change makes the caption need another size: the caption is fitted again.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<QSize>("size");
    QTest::newRow("longer text") << QStringLiteral("Btn_Remove_Item_And_More") << 9.0 << QSize(89, 22);
    QTest::newRow("larger font") << QStringLiteral("Btn_Add_Items") << 14.0 << QSize(89, 22);
    QTest::newRow("narrower face") << QStringLiteral("Btn_Add_Items") << 9.0 << QSize(50, 22);
    QTest::newRow("wider face") << QStringLiteral("Btn_Add_Items") << 9.0 << QSize(200, 22);
}

void TestForm2::buttonCaptionFollowsTextFontAndSize()
{
    QFETCH(QString, text);
    QFETCH(double, pointSize);
    QFETCH(QSize, size);
    auto makeButton = [](const QString &caption, double points, const QSize &face) {
        auto button = std::make_unique<TButton>();
        QFont font = button->font();
        font.setPointSizeF(points);
        button->setFont(font);
        button->SetText(caption);
        button->resize(face);
        return button;
    };
    // Painted once as the window has it, then changed.
    auto changed = makeButton(QStringLiteral("Btn_Add_Items"), 9.0, QSize(89, 22));
    changed->grab();
    QFont font = changed->font();
    font.setPointSizeF(pointSize);
    changed->setFont(font);
    changed->SetText(text);
    changed->resize(size);
    const auto fresh = makeButton(text, pointSize, size);
    QCOMPARE(changed->grab().toImage(), fresh->grab().toImage());
}

void TestForm2::keyStepsShowWhatAFreshPaintShows()
{
    // Keys move the selection and scroll the view a row at a time; after every step the
    // screen holds what painting the whole list afresh gives (selection fill included).
    QVERIFY(ShowWithItems(form.get(), 20));
    TListBox *list = form->ListBox1;
    QWidget *view = list->viewport();
    list->setFocus(Qt::OtherFocusReason);
    list->SetItemIndex(0);
    Settle();
    const QVector<Qt::Key> keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown,
                                Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up,   Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home};
    for (int i = 0; i < keys.size(); ++i) {
        QTest::keyClick(list, keys[i]);
        QCoreApplication::processEvents();
        const QImage stepped = OnScreen(view);
        view->repaint();
        QVERIFY2(stepped == OnScreen(view), qPrintable(QStringLiteral("after key %1").arg(i)));
    }
}

void TestForm2::scrolledListShowsWhatAFreshPaintShows_data()
{
    // Steps that move the view by less than a row, by a row, by a page, and far; each a few
    // times, in both directions, so that rows and containers come and go at both edges.
    QTest::addColumn<QVector<int>>("scrollTo");
    QTest::newRow("wheel notches down and up") << QVector<int>{60, 120, 180, 240, 180, 120, 60, 0};
    QTest::newRow("rows, over a row edge") << QVector<int>{99, 199, 201, 101, 1};
    QTest::newRow("pages") << QVector<int>{309, 618, 927, 618, 309};
    QTest::newRow("past a container of rows and back") << QVector<int>{6300, 6360, 6420, 6480, 6420, 6360, 6300};
    QTest::newRow("far and back") << QVector<int>{9000, 10, 5000, 0};
}

void TestForm2::scrolledListShowsWhatAFreshPaintShows()
{
    // A scroll moves the pixels on screen and paints only what comes into view: after every
    // step, the screen holds what painting the whole list afresh gives.
    QFETCH(QVector<int>, scrollTo);
    QVERIFY(ShowWithItems(form.get(), 140));
    TListBox *list = form->ListBox1;
    QWidget *view = list->viewport();
    list->SetItemIndex(1);
    Settle();
    for (const int value : scrollTo) {
        list->verticalScrollBar()->setValue(value);
        QCoreApplication::processEvents();
        const QImage scrolled = OnScreen(view);
        view->repaint();
        QVERIFY2(scrolled == OnScreen(view), qPrintable(QStringLiteral("after a scroll to %1").arg(value)));
    }
}

void TestForm2::partsKeepWhatTheyWereGivenAcrossRows()
{
    // A part is a widget only while a row shows its item: whatever row shows the item later,
    // a new one or one another item left, shows the part with the name, hint, cursor and click
    // route it was given, at the angle its animation left it.
    QVERIFY(ShowWithItems(form.get(), 40));
    TListBox *list = form->ListBox1;
    TListBoxItem *hovered = list->ItemByIndex(0);
    TControl *turned = PartOf(hovered, kFolderPart);
    SendEnter(turned);
    SendLeave(turned);
    QCOMPARE(turned->RotationAngle(), 180.0);
    for (const int to : {39, 0, 20}) {
        list->ScrollToItem(to);
        Settle();
        for (int i = 0; i < list->Count(); ++i) {
            TListBoxItem *item = list->ItemByIndex(i);
            const qint64 n = item->Name().mid(QStringLiteral("MyLBitem").size()).toLongLong();
            auto *label = PartOf<TLabel>(item, kLabelPart);
            auto *diskette = PartOf<TImage>(item, kDiskettePart);
            auto *folder = PartOf<TImage>(item, kFolderPart);
            QVERIFY(label && diskette && folder);
            QCOMPARE(label->parentWidget(), item->Row());
            QCOMPARE(label->Name(), QStringLiteral("Lb_%1").arg(n));
            QCOMPARE(diskette->Name(), QStringLiteral("Img_%1").arg(2 * n - 1));
            QCOMPARE(folder->Name(), QStringLiteral("Img_%1").arg(2 * n));
            QCOMPARE(label->Hint(), QStringLiteral("Please, click me im a label"));
            QCOMPARE(folder->Hint(), QStringLiteral("Please, click me im a image"));
            QCOMPARE(diskette->Cursor(), crHelp);
            QVERIFY(label->HasOnClick() && diskette->HasOnClick() && folder->HasOnClick());
            QCOMPARE(folder->RotationAngle(), item == hovered ? 180.0 : 0.0);
        }
    }
    // A click on a part of an item whose row came again reports that part.
    list->ScrollToItem(39);
    Settle();
    TControl *last = PartOf(list->ItemByIndex(39), kLabelPart);
    TMessageRecorder messages;
    ClickCentreThroughWindow(last);
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Hello World... TLabel -> ") + last->Name()});
    QVERIFY(last->Name().startsWith(QLatin1String("Lb_")));
}

void TestForm2::clickOnTopBandSelectsWithoutReport_data()
{
    QTest::addColumn<bool>("onTopLabel");
    QTest::newRow("empty left of the band") << false;
    QTest::newRow("on the name label") << true;
}

void TestForm2::clickOnTopBandSelectsWithoutReport()
{
    QFETCH(bool, onTopLabel);
    QVERIFY(ShowWithItems(form.get(), 2));
    TListBoxItem *second = form->ListBox1->ItemByIndex(1);
    auto *name = PartOf<TLabel>(second, kNamePart);
    QVERIFY(name);
    QTRY_VERIFY(name->isVisible() && name->width() > 0);
    QCOMPARE(name->Text(), second->Name());

    TMessageRecorder messages;
    QSignalSpy changes(form->ListBox1, &TListBox::OnChange);
    if (onTopLabel)
        ClickCentreThroughWindow(name);
    else
        ClickThroughWindow(RowOf(second), QPoint(10, 25));

    QCOMPARE(messages.Texts, QStringList());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(form->ListBox1->ItemIndex(), 1);
    QCOMPARE(form->Label3->Text(), SelectionLine(1));
    QCOMPARE(form->Label2->Text(), CountLine(2));
}

void TestForm2::wiredPartShowsHintAndReportsClick_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("hint");
    const QString labelHint = QStringLiteral("Please, click me im a label");
    const QString imageHint = QStringLiteral("Please, click me im a image");
    // Both items: every item is wired, not just the first.
    for (int item : {0, 1}) {
        const QByteArray of = item == 0 ? " of the first item" : " of the second item";
        QTest::newRow("label" + of) << item << kLabelPart << QStringLiteral("TLabel") << labelHint;
        QTest::newRow("diskette" + of) << item << kDiskettePart << QStringLiteral("TImage") << imageHint;
        QTest::newRow("folder" + of) << item << kFolderPart << QStringLiteral("TImage") << imageHint;
    }
}

void TestForm2::wiredPartShowsHintAndReportsClick()
{
    QFETCH(int, item);
    QFETCH(QString, part);
    QFETCH(QString, className);
    QFETCH(QString, hint);
    QVERIFY(ShowWithItems(form.get(), 2));
    // The other item is selected: a part click must not change that.
    const int selected = 1 - item;
    form->ListBox1->SetItemIndex(selected);
    TControl *control = PartOf(form->ListBox1->ItemByIndex(item), part);
    QVERIFY(control);
    QTRY_VERIFY(control->isVisible() && control->width() > 0);
    const QString wiredName = control->Name();
    QVERIFY(wiredName != part);

    QCOMPARE(control->Cursor(), crHelp);
    QVERIFY(control->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(control->cursor().shape(), Qt::WhatsThisCursor);
    QCOMPARE(control->Hint(), hint);
    QVERIFY(control->HasOnClick());

    // The window lets hints through: resting on the part shows its own hint.
    const QPoint centre = control->rect().center();
    QHelpEvent rest(QEvent::ToolTip, centre, control->mapToGlobal(centre));
    QApplication::sendEvent(control, &rest);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), hint);
    QToolTip::hideText();

    TMessageRecorder messages;
    QSignalSpy changes(form->ListBox1, &TListBox::OnChange);
    ClickCentreThroughWindow(control);
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Hello World... ") + className + QStringLiteral(" -> ") + wiredName});
    QCOMPARE(changes.count(), 0);
    QCOMPARE(form->ListBox1->ItemIndex(), selected);
}

void TestForm2::pressClicksOnlyWhenReleasedOnThePart_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("release"); // where the press on the part's centre is released
    QTest::addColumn<bool>("clicks");
    for (const QString &part : {kLabelPart, kFolderPart}) {
        const QByteArray of = " of " + part.toLatin1();
        QTest::newRow("released where pressed" + of) << part << "centre" << true;
        QTest::newRow("released on the part's last pixel" + of) << part << "last pixel" << true;
        QTest::newRow("released just left of the part" + of) << part << "just left" << false;
        QTest::newRow("released just below the part" + of) << part << "just below" << false;
        QTest::newRow("released on the next item" + of) << part << "next item" << false;
        QTest::newRow("released outside the window" + of) << part << "outside the window" << false;
    }
}

void TestForm2::pressClicksOnlyWhenReleasedOnThePart()
{
    QFETCH(QString, part);
    QFETCH(QString, release);
    QFETCH(bool, clicks);
    QVERIFY(ShowWithItems(form.get(), 2));
    TControl *control = PartOf(form->ListBox1->ItemByIndex(0), part);
    QVERIFY(control);
    QTRY_VERIFY(control->isVisible() && control->width() > 0);
    Settle(); // the part in its final place
    const QRect r = control->rect();
    QWidget *window = form.get();
    const QPoint centre = control->mapTo(window, r.center());
    QPoint end = centre;
    if (release == QLatin1String("last pixel"))
        end = control->mapTo(window, r.bottomRight());
    else if (release == QLatin1String("just left"))
        end = control->mapTo(window, QPoint(r.left() - 1, r.center().y()));
    else if (release == QLatin1String("just below"))
        end = control->mapTo(window, QPoint(r.center().x(), r.bottom() + 1));
    else if (release == QLatin1String("next item"))
        end = RowOf(form->ListBox1->ItemByIndex(1))->mapTo(window, control->mapTo(RowOf(form->ListBox1->ItemByIndex(0)), r.center()));
    else if (release == QLatin1String("outside the window"))
        end = QPoint(-20, centre.y());

    // The press goes to the part; Qt sends the release to it too, wherever it happens.
    TMessageRecorder messages;
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, end);
    QCOMPARE(messages.Texts.size(), clicks ? 1 : 0);
    if (clicks)
        QCOMPARE(messages.Texts.first(),
                 QStringLiteral("Hello World... %1 -> %2").arg(QString::fromLatin1(control->metaObject()->className()), control->Name()));
}

void TestForm2::clickReportNamesLabelsAndImagesOnly_data()
{
    QTest::addColumn<QString>("senderClass");
    QTest::addColumn<QString>("expected");
    QTest::newRow("label") << "TLabel" << "Hello World... TLabel -> SomeSender";
    QTest::newRow("derived label") << "TMyLabel" << "Hello World... TMyLabel -> SomeSender";
    QTest::newRow("image") << "TImage" << "Hello World... TImage -> SomeSender";
    QTest::newRow("derived image") << "TMyImage" << "Hello World... TMyImage -> SomeSender";
    QTest::newRow("other control") << "TPanel" << "Hello World... TPanel -> nada";
    QTest::newRow("button") << "TButton" << "Hello World... TButton -> nada";
    QTest::newRow("plain widget") << "QWidget" << "Hello World... QWidget -> nada";
    QTest::newRow("plain object") << "QObject" << "Hello World... QObject -> nada";
}

void TestForm2::clickReportNamesLabelsAndImagesOnly()
{
    QFETCH(QString, senderClass);
    QFETCH(QString, expected);
    std::unique_ptr<QObject> sender;
    if (senderClass == "TLabel")
        sender = std::make_unique<TLabel>();
    else if (senderClass == "TMyLabel")
        sender = std::make_unique<TMyLabel>();
    else if (senderClass == "TImage")
        sender = std::make_unique<TImage>();
    else if (senderClass == "TMyImage")
        sender = std::make_unique<TMyImage>();
    else if (senderClass == "TPanel")
        sender = std::make_unique<TPanel>();
    else if (senderClass == "TButton")
        sender = std::make_unique<TButton>();
    else if (senderClass == "QWidget")
        sender = std::make_unique<QWidget>();
    else
        sender = std::make_unique<QObject>();
    sender->setObjectName(QStringLiteral("SomeSender"));

    QVERIFY(ShowWithItems(form.get(), 2));
    TLabel *wired = PartOf<TLabel>(form->ListBox1->ItemByIndex(0), kLabelPart);
    QVERIFY(wired && wired->HasOnClick());
    TMessageRecorder messages;
    // The route reports whichever Sender it is handed, not the part it was set on.
    Q_EMIT wired->OnClick(sender.get());
    QCOMPARE(messages.Texts, QStringList{expected});
}

void TestForm2::rebuiltPresentationDropsWiring()
{
    QVERIFY(ShowWithItems(form.get(), 2));
    TListBoxItem *item = form->ListBox1->ItemByIndex(0);
    QPointer<TLabel> oldLabel = PartOf<TLabel>(item, kLabelPart);
    QVERIFY(oldLabel && oldLabel->Name().startsWith(QStringLiteral("Lb_")));

    item->NeedStyleLookup();

    auto *label = PartOf<TLabel>(item, kLabelPart);
    QVERIFY(label);
    QVERIFY(label != oldLabel.data());
    QCOMPARE(label->Name(), kLabelPart);
    QCOMPARE(label->Cursor(), crHelp); // from the template itself
    QCOMPARE(label->cursor().shape(), Qt::WhatsThisCursor);
    QCOMPARE(label->Hint(), QString());
    QVERIFY(!label->HasOnClick());
    QCOMPARE(label->Text(), QStringLiteral("Click me!"));
    auto *name = PartOf<TLabel>(item, kNamePart);
    QVERIFY(name);
    QCOMPARE(name->Text(), item->Name());

    for (const QString &picture : {kDiskettePart, kFolderPart}) {
        auto *image = PartOf<TImage>(item, picture);
        QVERIFY2(image, qPrintable(picture));
        QCOMPARE(image->Name(), picture);
        QCOMPARE(image->Cursor(), crDefault);
        QVERIFY(!image->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(image->Hint(), QString());
        QVERIFY(!image->HasOnClick());
    }

    // Clicking the rebuilt label reports nothing, and the old parts are gone.
    QTRY_VERIFY(label->isVisible() && label->width() > 0);
    TMessageRecorder messages;
    ClickCentreThroughWindow(label);
    QCOMPARE(messages.Texts, QStringList());
    QTRY_VERIFY(!oldLabel);
}

void TestForm2::itemsAddedBeforeShowAreWired()
{
    // A list that is not on screen yet still builds the parts, so the wiring finds them.
    QVERIFY(!form->isVisible());
    form->Button1->click();
    TListBoxItem *item = form->ListBox1->ItemByIndex(1);
    QVERIFY(item);
    auto *label = PartOf<TLabel>(item, kLabelPart);
    QVERIFY(label);
    QVERIFY(label->Name().startsWith(QStringLiteral("Lb_")));
    QVERIFY(label->HasOnClick());
    QVERIFY(ShowAndActivate(form.get()));
    QTRY_VERIFY(label->isVisible() && label->width() > 0);
    TMessageRecorder messages;
    ClickCentreThroughWindow(label);
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Hello World... TLabel -> ") + label->Name()});
}

void TestForm2::reportOutlivesTheClickThatOpenedIt_data()
{
    QTest::addColumn<QString>("answer");    // what reaches the box once it is up
    QTest::addColumn<int>("interval");      // double-click interval, ms
    QTest::addColumn<int>("waitFirst");     // ms between the box opening and the answer
    QTest::addColumn<bool>("closes");
    const int standard = QApplication::doubleClickInterval();
    QTest::newRow("second click of a double click") << "click OK" << standard << 0 << false;
    QTest::newRow("second press, released later") << "press OK" << standard << 0 << false;
    QTest::newRow("click after the interval") << "click OK" << 20 << 40 << true;
    QTest::newRow("Return at once") << "Return" << standard << 0 << true;
    QTest::newRow("Space at once") << "Space" << standard << 0 << true;
    QTest::newRow("Escape at once") << "Escape" << standard << 0 << true;
}

void TestForm2::reportOutlivesTheClickThatOpenedIt()
{
    // The box opens over the window, its OK button often under the pointer: the second click of
    // a double click on a part must not close the report it opened. Keys close it at once.
    QFETCH(QString, answer);
    QFETCH(int, interval);
    QFETCH(int, waitFirst);
    QFETCH(bool, closes);
    const int standard = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(interval);
    QVERIFY(ShowWithItems(form.get(), 2));
    TControl *part = PartOf(form->ListBox1->ItemByIndex(0), kLabelPart);
    QVERIFY(part);
    QTRY_VERIFY(part->isVisible() && part->width() > 0);

    QString text;
    bool closedByAnswer = false;
    QTimer::singleShot(0, form.get(), [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box && box->button(QMessageBox::Ok));
        text = box->text();
        QWidget *ok = box->button(QMessageBox::Ok);
        if (waitFirst > 0)
            QTest::qWait(waitFirst);
        const QPoint centre = ok->rect().center();
        if (answer == QLatin1String("click OK")) {
            QTest::mouseClick(ok, Qt::LeftButton, {}, centre);
        } else if (answer == QLatin1String("press OK")) {
            QTest::mousePress(ok, Qt::LeftButton, {}, centre);
            QTest::qWait(interval + 20);
            QTest::mouseRelease(ok, Qt::LeftButton, {}, centre);
        } else {
            const Qt::Key key = answer == QLatin1String("Return") ? Qt::Key_Return
                                : answer == QLatin1String("Space") ? Qt::Key_Space : Qt::Key_Escape;
            // To the box's focused button, as the keyboard of an active box sends them.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : ok, key);
        }
        QCoreApplication::processEvents();
        closedByAnswer = !box->isVisible();
        if (!closedByAnswer)
            box->button(QMessageBox::Ok)->click();
    });
    ClickCentreThroughWindow(part);
    QApplication::setDoubleClickInterval(standard);
    QVERIFY(text.startsWith(QStringLiteral("Hello World... TLabel -> Lb_")));
    QCOMPARE(closedByAnswer, closes);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestForm2)
#include "tst_window.moc"
