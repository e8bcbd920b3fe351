// Lifetime of items: removed items keep only their own data while the window lives (no widget),
// rows go once they are no longer needed, and releasing the window releases every item,
// removed ones included (LeakSanitizer checks the rest at exit
// in the sanitizer build).

#include "Form2Driver.h"
#include "Hover.h"
#include "MessageBoxes.h"
#include "Parts.h"
#include "Windows.h"

#include "TFloatAnimation.h"
#include "TListBox.h"
#include "TListBoxItem.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTest>

#include <vector>

namespace {

int WidgetCount()
{
    Settle();
    return int(QApplication::allWidgets().size());
}

} // namespace

class TestLifetime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCursor::setPos(0, 0); }

    // Each cycle adds two items and removes both through the window. While the window lives the
    // widget count stays where the first cycle left it, the window's own and a few spare rows:
    // a removed item keeps no widget. Its parts can still be found (a row made for the asking,
    // gone again after the event pass); deleting the window returns to the baseline.
    void addRemoveSoak()
    {
        const int baseline = WidgetCount();
        auto *form = new TForm2;
        QPointer<TForm2> formGuard(form);
        QVERIFY(ShowAndActivate(form));
        const int windowWidgets = WidgetCount();
        TListBox *list = form->ListBox1;
        QPointer<TListBoxItem> firstRemoved;
        int settled = 0;

        constexpr int kCycles = 1000;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            QTest::mouseClick(form->Button1, Qt::LeftButton);
            for (int k = 0; k < 2; ++k) {
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Home);
                if (!firstRemoved)
                    firstRemoved = list->Selected();
                QTest::mouseClick(form->Btn_Remove_Item, Qt::LeftButton);
            }
            // A turn of the loop between clicks, as a user's have: the parts the clicks found are
            // let go.
            QCoreApplication::processEvents();
            QCOMPARE(list->Count(), 0);
            if (cycle == 1) {
                QVERIFY(firstRemoved && firstRemoved->Presentation());
                QCOMPARE(int(firstRemoved->Presentation()->Controls().size()), 4); // two labels, two pictures
                QCOMPARE(PartOf(firstRemoved, kLabelPart)->Name(), QStringLiteral("Lb_1"));
                settled = WidgetCount();
                // Two spare rows of five widgets, and the one that holds the rows.
                QVERIFY2(settled - windowWidgets <= 2 * 5 + 1, qPrintable(QString::number(settled - windowWidgets)));
                QVERIFY(!firstRemoved->Row());
            }
            if (cycle % 100 == 0)
                QCOMPARE(WidgetCount(), settled);
        }
        QCOMPARE(list->findChildren<TListBoxItem *>().size(), qsizetype(2 * kCycles));
        QCOMPARE(form->Label2->Text(), QStringLiteral("ListBox Item(s): 0"));

        delete form;
        QVERIFY(!formGuard && !firstRemoved);
        QCOMPARE(WidgetCount(), baseline);
    }

    // Removed items stay the list's own, with no widget: scrolling, the list emptying and the
    // window hidden and shown again realize rows for the items in the list only. Put back, an
    // item is a row again, with the parts it was given.
    void removedItemsStayTheListsWithoutWidgets()
    {
        TForm2 form;
        QVERIFY(ShowWithItems(&form, 80));
        TListBox *list = form.ListBox1;
        std::vector<QPointer<TListBoxItem>> removed;
        for (int index : {0, 70, 37, 5}) {
            list->SetItemIndex(index);
            removed.emplace_back(list->Selected());
            QTest::mouseClick(form.Btn_Remove_Item, Qt::LeftButton);
        }
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Home);
        form.hide();
        QVERIFY(ShowAndActivate(&form));
        Settle();
        for (const QPointer<TListBoxItem> &item : removed) {
            QVERIFY(item);
            QCOMPARE(item->Owner(), list);
            QVERIFY(!item->ListBox());
            QVERIFY(!item->Row());
        }
        // Only the rows on screen, a screenful on either side and the current one are widgets.
        QVERIFY(int(list->RealizedRows().size()) <= 3 * list->ItemsOnScreen().size() + 1);

        TListBoxItem *back = removed[1];
        const QString label = PartOf(back, kLabelPart)->Name();
        back->SetParent(list);
        QCOMPARE(list->ItemByIndex(list->Count() - 1), back);
        list->ScrollToItem(list->Count() - 1);
        Settle();
        QVERIFY(IsShown(back));
        QCOMPARE(PartOf(back, kLabelPart)->Name(), label);
        QCOMPARE(PartOf(back, kLabelPart)->parentWidget(), back->Row());
    }

    // Releasing the window in the middle of things: items in the list, removed items, a part
    // hovered and animating, a rebuilt presentation whose old parts wait for deferred delete.
    void releasingWindowReleasesEveryItem()
    {
        const int baseline = WidgetCount();
        auto *form = new TForm2;
        QVERIFY(ShowAndActivate(form));
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(form->Button1, Qt::LeftButton);
        Settle();
        TListBox *list = form->ListBox1;
        std::vector<QPointer<QObject>> watched;
        for (TListBoxItem *item : list->findChildren<TListBoxItem *>()) {
            watched.emplace_back(item);
            watched.emplace_back(item->Row());
            for (TControl *part : item->Presentation()->Controls())
                watched.emplace_back(part);
        }
        list->SetItemIndex(3);
        QTest::mouseClick(form->Btn_Remove_Item, Qt::LeftButton);
        list->SetItemIndex(0);
        QTest::mouseClick(form->Btn_Remove_Item, Qt::LeftButton);
        SendEnter(PartOf(list->ItemByIndex(0), kDiskettePart));
        QVERIFY(AnyRunning(form));
        list->ItemByIndex(1)->NeedStyleLookup(); // old parts now wait for a deferred delete
        QCOMPARE(list->Count(), 8);

        form->close();
        delete form;
        for (const QPointer<QObject> &object : watched)
            QVERIFY(object.isNull());
        QCOMPARE(WidgetCount(), baseline);
    }
};

QTEST_MAIN(TestLifetime)
#include "tst_lifetime.moc"
