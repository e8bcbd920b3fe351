// Main-window behaviour that shows absolute serial numbers (MyLBitem1, Lb_1, Img_1). The
// counters are process-wide and never reset, so CTest runs each function in its own process.

#include "Form2Driver.h"
#include "MessageBoxes.h"
#include "Parts.h"
#include "Windows.h"

#include "TDialogs.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TStyleBook.h"
#include "TStylePool.h"
#include "TStyleReader.h"
#include "Unit2.h"

#include <QApplication>
#include <QChildEvent>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {
// Records the count line each time a widget is added anywhere inside the list, i.e. while an
// item (or its presentation) is being made.
class TCountLineRecorder : public QObject
{
public:
    TCountLineRecorder(TListBox *list, TLabel *countLine)
        : FList(list), FCountLine(countLine)
    {
        // Filtering on the application rather than on the list is what lets the recorder see
        // widgets added at any depth, including to parents that do not exist yet when it is set
        // up.
        qApp->installEventFilter(this);
    }
    ~TCountLineRecorder() override { qApp->removeEventFilter(this); }
    // Only consecutive repeats are collapsed, so a text that came back after a different one would
    // be listed again.
    QStringList Seen;

protected:
    // Qt sends ChildAdded to the parent, so watched is the widget gaining a child. A child added
    // directly to the list is passed over, because isAncestorOf is false for the list itself; one
    // added to a widget below it counts. Returning false lets the event go on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded)
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && FList->isAncestorOf(widget))
                if (Seen.isEmpty() || Seen.last() != FCountLine->Text())
                    Seen << FCountLine->Text();
        return false;
    }

private:
    // Both pointers are borrowed and read on later events, so the list and the label must outlive
    // the recorder.
    TListBox *FList;
    TLabel *FCountLine;
};

// A stand-in for the item template: no middle label, a label where the diskette should be.
const char kForeignPartsTemplate[] = R"({
  "StyleBook": [{
    "Platform": "Windows 10 Desktop",
    "Resources": [{
      "Class": "TLayout", "StyleName": "MyLB_CustomStyle", "Size": [300, 90],
      "Children": [
        {"Class": "TLabel", "StyleName": "ImgDiskette", "Align": "Left", "Size": [50, 38],
         "Text": "not a picture", "HitTest": true},
        {"Class": "TImage", "StyleName": "ImgFolder", "Align": "Right", "Size": [50, 38]},
        {"Class": "TLabel", "StyleName": "LbTextOnTop", "Align": "Top", "Size": [200, 50]}
      ]
    }]
  }]
})";
} // namespace

// The expected names are absolute, so each function assumes that no item was made before it in the
// process. If two ran in one process, the second would look for MyLBitem1 after the counter had
// moved on.
class TestForm2Serials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstClickAddsTwoNumberedItems();
    void removedItemKeepsItsNumber();
    void partNamesFollowTheirCounters();
    void partClicksReportNamesInRealBox();
    void foreignOrMissingPartsAreSkipped();

private:
    // Built anew in init() and destroyed in cleanup(). partNamesFollowTheirCounters() replaces it
    // halfway, and cleanup() then checks the replacement.
    std::unique_ptr<TForm2> form;
};

void TestForm2Serials::init()
{
    form = std::make_unique<TForm2>();
    QVERIFY(ShowAndActivate(form.get()));
}

void TestForm2Serials::cleanup()
{
    // Has to come before the reset, since the check is given the window itself.
    VerifyNothingLeftOpen(form.get());
    form.reset();
}

void TestForm2Serials::firstClickAddsTwoNumberedItems()
{
    TListBox *list = form->ListBox1;
    // Must exist before the click. The first item is built while the line still shows 0 and the
    // second while it shows 1; the final 2 is written after the last widget is added, so it is not
    // among the recorded texts.
    TCountLineRecorder recorder(list, form->Label2);
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    // QCOMPARE returns from the function on failure, so the loop below does not index items that
    // are missing.
    QCOMPARE(list->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        TListBoxItem *item = list->ItemByIndex(i);
        const QString name = QStringLiteral("MyLBitem%1").arg(i + 1);
        QCOMPARE(item->Name(), name);
        QCOMPARE(item->Text(), QString());
        QCOMPARE(item->Height(), double(ItemGeometry::kHeight));
        QCOMPARE(RowOf(item)->height(), ItemGeometry::kHeight);
        QCOMPARE(item->StyleLookup(), QStringLiteral("MyLB_CustomStyle"));
        QCOMPARE(item->StylesData(kNamePart).toString(), name);
        QCOMPARE(item->StylesData(kLabelPart).toString(), QStringLiteral("Click me!"));
        QCOMPARE(item->Owner(), list);
        // The data reached the presentation's parts.
        auto *top = PartOf<TLabel>(item, kNamePart);
        auto *middle = PartOf<TLabel>(item, kLabelPart);
        QVERIFY(top && middle);
        QCOMPARE(top->Text(), name);
        QCOMPARE(middle->Text(), QStringLiteral("Click me!"));
    }
    QCOMPARE(list->ItemsOnScreen(), (QVector<TListBoxItem *>{list->ItemByIndex(0), list->ItemByIndex(1)}));
    QCOMPARE(form->Label2->Text(), CountLine(2));
    QCOMPARE(form->Label3->Text(), QStringLiteral("nothing selected"));
    // Adding items selects none of them; -1 is the index for no selection.
    QCOMPARE(list->ItemIndex(), -1);
    // Written after each item: the second item was made while the line read 1.
    QCOMPARE(recorder.Seen, (QStringList{CountLine(0), CountLine(1)}));
}

void TestForm2Serials::removedItemKeepsItsNumber()
{
    TListBox *list = form->ListBox1;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Two clicks made four items, so index 2 is the one numbered 3.
    list->SetItemIndex(2);
    // A QPointer turns null when its object is deleted, which lets the end of the test tell a
    // removed item from a destroyed one.
    QPointer<TListBoxItem> third = list->Selected();
    QCOMPARE(third->Name(), QStringLiteral("MyLBitem3"));
    {
        TMessageRecorder messages;
        QTest::mouseClick(form->Btn_Remove_Item, Qt::LeftButton);
        QCOMPARE(messages.Texts, QStringList());
    }
    QCOMPARE(form->Label3->Text(), QStringLiteral("nothing selected"));
    QCOMPARE(form->Label2->Text(), CountLine(3));

    // Three items are left and this click adds two, numbered 5 and 6. The list then holds five
    // items while the highest number is 6, so number and position no longer agree.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QStringList names;
    for (int i = 0; i < list->Count(); ++i)
        names << list->ItemByIndex(i)->Name();
    QCOMPARE(names, (QStringList{"MyLBitem1", "MyLBitem2", "MyLBitem4", "MyLBitem5", "MyLBitem6"}));
    QCOMPARE(form->Label2->Text(), CountLine(5));
    // Still the list's, by its old name, off screen and not counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Pending deleteLater() calls have just been carried out, so a pointer that is still set means
    // the removal did not schedule the item for deletion.
    QVERIFY(third);
    QCOMPARE(list->findChild<TListBoxItem *>(QStringLiteral("MyLBitem3")), third.data());
    QVERIFY(!IsShown(third.data()));
    QCOMPARE(third->Index(), -1);
}

void TestForm2Serials::partNamesFollowTheirCounters()
{
    TListBox *list = form->ListBox1;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // A removal in between gives no number back.
    list->SetItemIndex(0);
    {
        TMessageRecorder messages;
        QTest::mouseClick(form->Btn_Remove_Item, Qt::LeftButton);
        QCOMPARE(messages.Texts, QStringList());
    }
    // With these two clicks six items have been made and five are in the list.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    // The k-th item made: Lb_k, Img_(2k-1), Img_(2k), removed ones included.
    for (int k = 1; k <= 6; ++k) {
        // Looked up as a child by name, not by index, because item 1 has left the list but still
        // belongs to it. For k = 3 the parts are Lb_3, Img_5 and Img_6.
        auto *item = list->findChild<TListBoxItem *>(QStringLiteral("MyLBitem%1").arg(k));
        QVERIFY2(item, qPrintable(QString::number(k)));
        auto *label = PartOf<TLabel>(item, kLabelPart);
        auto *diskette = PartOf<TImage>(item, kDiskettePart);
        auto *folder = PartOf<TImage>(item, kFolderPart);
        QVERIFY(label && diskette && folder);
        QCOMPARE(label->Name(), QStringLiteral("Lb_%1").arg(k));
        QCOMPARE(diskette->Name(), QStringLiteral("Img_%1").arg(2 * k - 1));
        QCOMPARE(folder->Name(), QStringLiteral("Img_%1").arg(2 * k));
        // Renamed, yet still found by its style name.
        QCOMPARE(label->StyleName(), kLabelPart);
    }
    // Each counter holds the last number given out: six items with one label and two images each
    // make 6 and 12.
    QCOMPARE(LabelSerial, qint64(6));
    QCOMPARE(ImageSerial, qint64(12));

    // The counters are the program's, not a window's: a new window goes on from them.
    form = std::make_unique<TForm2>();
    // The new window was constructed before the assignment destroyed the old one, so both existed
    // for a moment.
    QVERIFY(ShowAndActivate(form.get()));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    TListBoxItem *next = form->ListBox1->ItemByIndex(0);
    // The seventh item overall, though the first in this window; its images are 2 * 7 - 1 = 13 and
    // 14.
    QCOMPARE(next->Name(), QStringLiteral("MyLBitem7"));
    QCOMPARE(PartOf<TLabel>(next, kLabelPart)->Name(), QStringLiteral("Lb_7"));
    QCOMPARE(PartOf<TImage>(next, kDiskettePart)->Name(), QStringLiteral("Img_13"));
    QCOMPARE(PartOf<TImage>(next, kFolderPart)->Name(), QStringLiteral("Img_14"));
}

void TestForm2Serials::partClicksReportNamesInRealBox()
{
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    TListBoxItem *first = form->ListBox1->ItemByIndex(0);
    const struct {
        QString Part;
        QString Report;
    } cases[] = {
        {kLabelPart, QStringLiteral("Hello World... TLabel -> Lb_1")},
        {kDiskettePart, QStringLiteral("Hello World... TImage -> Img_1")},
        {kFolderPart, QStringLiteral("Hello World... TImage -> Img_2")},
    };
    for (const auto &c : cases) {
        TControl *part = PartOf(first, c.Part);
        QVERIFY2(part, qPrintable(c.Part));
        // Waits until the part is visible and has a width, as the click is aimed at its centre.
        QTRY_VERIFY(part->isVisible() && part->width() > 0);
        // The click is passed in as a lambda so that it happens while the helper is ready to
        // answer the box it opens.
        const auto answered = AnswerMessageBoxesDuring([&] { ClickCentreThroughWindow(part); });
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered[0].Text, c.Report);
        QVERIFY(answered[0].OnlyOkButton);
        // Clicking a part opens its message but does not select the row, so the index is still -1
        // after each case.
        QCOMPARE(form->ListBox1->ItemIndex(), -1);
    }
}

void TestForm2Serials::foreignOrMissingPartsAreSkipped()
{
    TStyleLoadResult fixture = LoadStyleBookData(QByteArray(kForeignPartsTemplate), QStringLiteral("foreign-parts.json"), QString());
    QCOMPARE(fixture.Errors, QStringList());
    // Makes sure there is an entry before Entries[0] is read below.
    QCOMPARE(fixture.Entries.size(), 1);
    TListBox *list = form->ListBox1;
    {
        // Registered last, so it wins over the window's own template; leaves the pool with owner.
        TStyleBook owner;
        TStylePool::RegisterResource(QStringLiteral("MyLB_CustomStyle"),
                                        fixture.Entries[0].Resources.value(QStringLiteral("MyLB_CustomStyle")), &owner);
        // Clicked while owner is alive, so both items are built from the foreign template.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    }
    // The owner is gone by now, yet the items already made keep their foreign parts.
    QCOMPARE(list->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        TListBoxItem *item = list->ItemByIndex(i);
        QVERIFY(!PartOf<TLabel>(item, kLabelPart));
        // Data for a part that is not there stays with the item.
        QCOMPARE(item->StylesData(kLabelPart).toString(), QStringLiteral("Click me!"));
        // The part is found by style name but has the wrong type: asking for a TLabel succeeds,
        // asking for a TImage gives null. The checks below show that it was left untouched, with
        // no new name, hint, cursor or click handler.
        auto *notAnImage = PartOf<TLabel>(item, kDiskettePart);
        QVERIFY(notAnImage);
        QVERIFY(!PartOf<TImage>(item, kDiskettePart));
        QCOMPARE(notAnImage->Name(), kDiskettePart);
        QCOMPARE(notAnImage->Hint(), QString());
        QCOMPARE(notAnImage->Cursor(), crDefault);
        QVERIFY(!notAnImage->HasOnClick());
        auto *folder = PartOf<TImage>(item, kFolderPart);
        QVERIFY(folder);
        // The folder is the only real image in each item, so the two items take Img_1 and Img_2
        // instead of two numbers apiece.
        QCOMPARE(folder->Name(), QStringLiteral("Img_%1").arg(i + 1));
        QVERIFY(folder->HasOnClick());
    }

    // Back on the real template: the skipped parts took no numbers.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Index 2 is the first item of the second click, after the two foreign ones.
    TListBoxItem *third = list->ItemByIndex(2);
    auto *label = PartOf<TLabel>(third, kLabelPart);
    auto *diskette = PartOf<TImage>(third, kDiskettePart);
    QVERIFY(label && diskette);
    // No label was numbered before, so the third item gets Lb_1. Two image numbers are used up, so
    // its pair is Img_3 and Img_4, not the Img_5 and Img_6 that three complete items would lead
    // to.
    QCOMPARE(label->Name(), QStringLiteral("Lb_1"));
    QCOMPARE(diskette->Name(), QStringLiteral("Img_3"));
    QCOMPARE(PartOf<TImage>(third, kFolderPart)->Name(), QStringLiteral("Img_4"));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestForm2Serials)
#include "tst_window_serials.moc"
