// Lifetime of items: removed items keep their widgets while the window lives, and releasing
// the window releases every item, removed ones included (LeakSanitizer checks the rest at exit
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

// Widgets the list keeps to hold its items, not counting the items and their parts.
int ItemContainers(const TListBox *list)
{
    int count = 0;
    for (QWidget *w : list->viewport()->findChildren<QWidget *>()) {
        bool insideItem = false;
        for (QWidget *p = w; p && !insideItem; p = p->parentWidget())
            insideItem = qobject_cast<TListBoxItem *>(p) != nullptr;
        count += insideItem ? 0 : 1;
    }
    return count;
}

// Counts the Show events that reach a widget or any of its descendants.
class TShowCounter : public QObject
{
public:
    explicit TShowCounter(QWidget *root) : FRoot(root) { QCoreApplication::instance()->installEventFilter(this); }
    ~TShowCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && (watched == FRoot || FRoot->isAncestorOf(static_cast<QWidget *>(watched))))
            ++Count;
        return false;
    }

private:
    QPointer<QWidget> FRoot;
};

} // namespace

class TestLifetime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCursor::setPos(0, 0); }

    // Each cycle adds two items and removes both through the window. While the window lives the
    // widget count grows by exactly the removed items' widgets (the item and its parts) plus
    // the few containers the list holds them in; deleting the window returns to the baseline.
    void addRemoveSoak()
    {
        const int baseline = WidgetCount();
        auto *form = new TForm2;
        QPointer<TForm2> formGuard(form);
        QVERIFY(ShowAndActivate(form));
        const int windowWidgets = WidgetCount();
        TListBox *list = form->ListBox1;
        QPointer<TListBoxItem> firstRemoved;

        constexpr int kCycles = 1000;
        int widgetsPerItem = 0;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            QTest::mouseClick(form->Button1, Qt::LeftButton);
            for (int k = 0; k < 2; ++k) {
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Home);
                if (!firstRemoved)
                    firstRemoved = list->Selected();
                QTest::mouseClick(form->Btn_Remove_Item, Qt::LeftButton);
            }
            QCOMPARE(list->Count(), 0);
            if (cycle == 1) {
                QVERIFY(firstRemoved && firstRemoved->Presentation());
                widgetsPerItem = 1 + int(firstRemoved->Presentation()->Controls().size());
                QCOMPARE(widgetsPerItem, 5); // the item, two labels, two pictures
            }
            if (cycle % 100 == 0) {
                const int removed = 2 * cycle;
                const int containers = ItemContainers(list);
                QVERIFY2(containers <= removed / 64 + 3, qPrintable(QString::number(containers)));
                QCOMPARE(WidgetCount(), windowWidgets + removed * widgetsPerItem + containers);
            }
        }
        QCOMPARE(list->findChildren<TListBoxItem *>().size(), qsizetype(2 * kCycles));
        QCOMPARE(form->Label2->Text(), QStringLiteral("ListBox Item(s): 0"));

        delete form;
        QVERIFY(!formGuard && !firstRemoved);
        QCOMPARE(WidgetCount(), baseline);
    }

    // Removed items stay the list's own, but outside the viewport's containers, in one holder
    // that is never shown: scrolling, the list emptying and the window hidden and shown again
    // hide and show containers, and none of that reaches them. Put back, an item is a row again.
    void removedItemsWaitWhereNothingIsShownOrHidden()
    {
        TForm2 form;
        QVERIFY(ShowWithItems(&form, 80)); // over two leaf containers
        TListBox *list = form.ListBox1;
        std::vector<QPointer<TListBoxItem>> removed;
        for (int index : {0, 70, 37, 5}) {
            list->SetItemIndex(index);
            removed.emplace_back(list->Selected());
            QTest::mouseClick(form.Btn_Remove_Item, Qt::LeftButton);
        }
        QWidget *holder = removed.front()->parentWidget();
        QVERIFY(holder);
        TShowCounter shows(holder);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Home);
        form.hide();
        QVERIFY(ShowAndActivate(&form));
        Settle();
        for (const QPointer<TListBoxItem> &item : removed) {
            QVERIFY(item);
            QCOMPARE(item->parentWidget(), holder);
            QVERIFY(list->isAncestorOf(item));
            QVERIFY(!list->viewport()->isAncestorOf(item));
            QVERIFY(item->isHidden());
        }
        QVERIFY(holder->isHidden());
        QCOMPARE(shows.Count, 0);

        TListBoxItem *back = removed[1];
        back->SetParent(list);
        QCOMPARE(list->ItemByIndex(list->Count() - 1), back);
        QVERIFY(list->viewport()->isAncestorOf(back));
        list->ScrollToItem(list->Count() - 1);
        Settle();
        QVERIFY(back->isVisible());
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
