// Where the list puts rows of different heights after removals and height changes, wherever
// the view is when they happen and wherever it goes next; and which row stays selected when
// rows are taken out. Plain items: the template plays no part in where a row goes.
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TListBoxRow.h"
#include "Parts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {
// Steps, separated by spaces:
//   view N      the view's top edge goes to the top of item N
//   remove N    item N is removed
//   height N H  item N becomes H pixels high
//   add         one item is appended
//   end, home   the End and Home keys
//   pgdn, pgup  the Page Down and Page Up keys, from the row they find selected
//   bottom      the scroll bar goes to its end
// After every step the rows on screen are compared with the heights.
class TRowsList
{
public:
    explicit TRowsList(int count)
    {
        List.resize(200, 300);
        List.show();
        for (int i = 0; i < count; ++i)
            Add();
    }

    void Add()
    {
        auto *item = new TListBoxItem(&List);
        item->SetParent(&List);
        // Heights from 0 to 89 px, none alike in a row of ten, a zero-high one now and then.
        item->SetHeight((Serial * 37) % 90);
        ++Serial;
    }

    void Key(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&List, &press);
    }

    // Compares what is shown with the heights the items have, in list order.
    void Check(const QString &after) const
    {
        const QScrollBar *bar = List.verticalScrollBar();
        const int viewHeight = List.viewport()->height();
        int top = 0;
        QVector<TListBoxItem *> expected;
        for (int i = 0; i < List.Count(); ++i) {
            TListBoxItem *item = List.ItemByIndex(i);
            const int height = int(item->Height());
            const int y = top - bar->value();
            if (height > 0 && y < viewHeight && y + height > 0) {
                expected.push_back(item);
                const QRect shown(RowOf(item)->mapTo(List.viewport(), QPoint()), RowOf(item)->size());
                if (shown != QRect(0, y, List.viewport()->width(), height))
                    QFAIL(qPrintable(QStringLiteral("after %1: item %2 at %3,%4 %5x%6, expected at y %7, %8 high")
                                         .arg(after).arg(i).arg(shown.x()).arg(shown.y()).arg(shown.width())
                                         .arg(shown.height()).arg(y).arg(height)));
            }
            top += height;
        }
        QVERIFY2(List.ItemsOnScreen() == expected, qPrintable(QStringLiteral("after %1: wrong items on screen").arg(after)));
        // Nothing else shows in the view: no row kept spare where an item's row now is.
        for (const TListBoxRow *row : List.viewport()->findChildren<TListBoxRow *>())
            if (row->isVisible() && row->height() > 0 && QRect(row->mapTo(List.viewport(), QPoint()), row->size()).intersects(List.viewport()->rect()))
                QVERIFY2(row->Item() && expected.contains(row->Item()),
                         qPrintable(QStringLiteral("after %1: a row of no item on screen shows in the view (%2 at %3,%4 %5x%6)")
                                        .arg(after).arg(row->Item() ? row->Item()->Index() : -1)
                                        .arg(row->mapTo(List.viewport(), QPoint()).x()).arg(row->mapTo(List.viewport(), QPoint()).y())
                                        .arg(row->width()).arg(row->height())));
        QVERIFY2(bar->maximum() == std::max(0, top - viewHeight),
                 qPrintable(QStringLiteral("after %1: scroll range %2, content %3").arg(after).arg(bar->maximum()).arg(top)));
    }

    // A page key from a row on screen goes at least to the last (first) row wholly on screen
    // and no further than a view's height of rows (or to the next row with a height, when
    // the row and it do not fit together); the row it lands on is then on screen.
    void CheckPage(Qt::Key key, int from, int viewTop, const QString &after) const
    {
        const int viewHeight = List.viewport()->height();
        const int to = List.ItemIndex();
        std::vector<int> tops;
        int top = 0;
        for (int i = 0; i < List.Count(); ++i) {
            tops.push_back(top);
            top += int(List.ItemByIndex(i)->Height());
        }
        tops.push_back(top);
        auto height = [&](int i) { return tops[size_t(i) + 1] - tops[size_t(i)]; };
        auto wholly = [&](int i) { return height(i) > 0 && tops[size_t(i)] >= viewTop && tops[size_t(i) + 1] <= viewTop + viewHeight; };
        const bool down = key == Qt::Key_PageDown;
        const QString where = QStringLiteral("after %1: %2 -> %3").arg(after).arg(from).arg(to);
        QVERIFY2(down ? to > from || from == List.Count() - 1 : to < from || from == 0, qPrintable(where));
        for (int i = 0; i < List.Count(); ++i)
            if (wholly(i) && (down ? i > to : i < to))
                QFAIL(qPrintable(where + QStringLiteral(": row %1 was wholly on screen").arg(i)));
        const int first = std::min(from, to), last = std::max(from, to);
        bool skipsOnlyEmptyRows = true;
        for (int i = first + 1; i < last; ++i)
            skipsOnlyEmptyRows = skipsOnlyEmptyRows && height(i) == 0;
        QVERIFY2(tops[size_t(last) + 1] - tops[size_t(first)] <= viewHeight || skipsOnlyEmptyRows, qPrintable(where));
        const int shownTop = List.verticalScrollBar()->value();
        // A row taller than the view shows from its top.
        QVERIFY2(height(to) > viewHeight ? shownTop == tops[size_t(to)]
                                         : tops[size_t(to)] >= shownTop && tops[size_t(to) + 1] <= shownTop + viewHeight,
                 qPrintable(where));
    }

    TListBox List;
    int Serial = 0;
};
} // namespace

class TestListRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsFollowHeights_data();
    void rowsFollowHeights();
    void selectionFollowsRemovals_data();
    void selectionFollowsRemovals();
    void indexOutOfRangeSelectsNothing_data();
    void indexOutOfRangeSelectsNothing();
};

void TestListRows::rowsFollowHeights_data()
{
    QTest::addColumn<QString>("steps");
    QTest::newRow("removals in view, then the rows below") << "view 200 remove 201 remove 201 remove 199 end home";
    QTest::newRow("removal far above the view") << "view 300 remove 3 remove 0 bottom view 150";
    QTest::newRow("removal below the view, then End") << "view 10 remove 350 remove 100 end";
    QTest::newRow("removed, then appended") << "view 250 remove 250 add add bottom";
    QTest::newRow("heights above, in and below the view") << "view 120 height 50 200 height 125 0 height 121 30 height 390 70 end view 118";
    QTest::newRow("height, removal, height") << "view 80 height 81 5 remove 82 height 83 300 end home view 80";
    QTest::newRow("pages down from the 0 px first row and back") << "home pgdn pgdn pgdn pgup pgup pgup pgup";
    QTest::newRow("pages after heights and removals") << "height 3 400 remove 5 home pgdn pgdn pgdn pgup pgup pgup view 200 height 201 0 pgup pgdn pgdn end pgup";
    QTest::newRow("every item removed from the end") << "end remove 399 remove 398 remove 397 home";
}

void TestListRows::rowsFollowHeights()
{
    QFETCH(QString, steps);
    TRowsList rows(400);
    QVERIFY(QTest::qWaitForWindowExposed(&rows.List));
    rows.Check(QStringLiteral("start"));

    const QStringList words = steps.split(QLatin1Char(' '));
    for (int w = 0; w < words.size(); ++w) {
        const QString step = words[w];
        auto number = [&] { return words.value(++w).toInt(); };
        QString done = step;
        if (step == QLatin1String("view")) {
            const int index = number();
            // The top of item index, from the heights of the items before it.
            int top = 0;
            for (int i = 0; i < index; ++i)
                top += int(rows.List.ItemByIndex(i)->Height());
            rows.List.verticalScrollBar()->setValue(top);
            done += QStringLiteral(" %1").arg(index);
        } else if (step == QLatin1String("remove")) {
            const int index = number();
            rows.List.RemoveObject(rows.List.ItemByIndex(index));
            done += QStringLiteral(" %1").arg(index);
        } else if (step == QLatin1String("height")) {
            const int index = number();
            const int height = number();
            rows.List.ItemByIndex(index)->SetHeight(height);
            done += QStringLiteral(" %1 %2").arg(index).arg(height);
        } else if (step == QLatin1String("add")) {
            rows.Add();
        } else if (step == QLatin1String("end")) {
            rows.Key(Qt::Key_End);
        } else if (step == QLatin1String("home")) {
            rows.Key(Qt::Key_Home);
        } else if (step == QLatin1String("pgdn") || step == QLatin1String("pgup")) {
            const Qt::Key key = step == QLatin1String("pgdn") ? Qt::Key_PageDown : Qt::Key_PageUp;
            const int from = rows.List.ItemIndex();
            const int viewTop = rows.List.verticalScrollBar()->value();
            rows.Key(key);
            rows.CheckPage(key, from, viewTop, done);
        } else if (step == QLatin1String("bottom")) {
            rows.List.verticalScrollBar()->setValue(rows.List.verticalScrollBar()->maximum());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(step)));
        }
        rows.Check(done);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestListRows::selectionFollowsRemovals_data()
{
    QTest::addColumn<int>("selected"); // -1: nothing
    QTest::addColumn<int>("removed");
    QTest::addColumn<bool>("destroyed"); // the item is deleted rather than removed
    QTest::addColumn<int>("index");      // ItemIndex afterwards
    QTest::addColumn<int>("changes");    // OnChange raised
    // The selected item stays selected wherever it moves; only its own removal ends the selection.
    for (bool destroyed : {false, true}) {
        const char *how = destroyed ? "deleted" : "removed";
        QTest::addRow("%s above the selection", how) << 5 << 2 << destroyed << 4 << 0;
        QTest::addRow("%s just above the selection", how) << 5 << 4 << destroyed << 4 << 0;
        QTest::addRow("%s first, the last selected", how) << 9 << 0 << destroyed << 8 << 0;
        QTest::addRow("%s below the selection", how) << 5 << 6 << destroyed << 5 << 0;
        QTest::addRow("%s the selected", how) << 5 << 5 << destroyed << -1 << 1;
        QTest::addRow("%s the selected, the first", how) << 0 << 0 << destroyed << -1 << 1;
        QTest::addRow("%s the selected, the last", how) << 9 << 9 << destroyed << -1 << 1;
        QTest::addRow("%s with nothing selected", how) << -1 << 3 << destroyed << -1 << 0;
    }
}

void TestListRows::selectionFollowsRemovals()
{
    QFETCH(int, selected);
    QFETCH(int, removed);
    QFETCH(bool, destroyed);
    QFETCH(int, index);
    QFETCH(int, changes);
    TRowsList rows(10);
    TListBox &list = rows.List;
    list.SetItemIndex(selected);
    QCOMPARE(list.ItemIndex(), selected);
    TListBoxItem *kept = list.Selected();
    TListBoxItem *item = list.ItemByIndex(removed);
    QSignalSpy changed(&list, &TListBox::OnChange);

    if (destroyed)
        delete item;
    else
        list.RemoveObject(item);

    QCOMPARE(list.Count(), 9);
    QCOMPARE(list.ItemIndex(), index);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(list.Selected(), index < 0 ? nullptr : kept);
    if (index >= 0)
        QCOMPARE(kept->Index(), index);
    if (!destroyed) {
        QCOMPARE(item->Index(), -1);
        QVERIFY(!item->IsSelected());
    }
    // The keyboard goes on from where the selection is now.
    rows.Key(Qt::Key_Down);
    QCOMPARE(list.ItemIndex(), index < 0 ? 0 : std::min(index + 1, 8));
}

void TestListRows::indexOutOfRangeSelectsNothing_data()
{
    QTest::addColumn<int>("selected"); // before; -1: nothing
    QTest::addColumn<int>("asked");
    for (int selected : {-1, 3}) {
        const char *from = selected < 0 ? "nothing selected" : "an item selected";
        QTest::addRow("one past the last, %s", from) << selected << 10;
        QTest::addRow("far past the last, %s", from) << selected << 1000;
        QTest::addRow("below -1, %s", from) << selected << -2;
        QTest::addRow("-1, %s", from) << selected << -1;
    }
}

void TestListRows::indexOutOfRangeSelectsNothing()
{
    QFETCH(int, selected);
    QFETCH(int, asked);
    TRowsList rows(10);
    TListBox &list = rows.List;
    list.SetItemIndex(selected);
    QSignalSpy changed(&list, &TListBox::OnChange);
    list.SetItemIndex(asked);
    QCOMPARE(list.ItemIndex(), -1);
    QVERIFY(!list.Selected());
    // OnChange only when the selection went.
    QCOMPARE(changed.count(), selected < 0 ? 0 : 1);
}

QTEST_MAIN(TestListRows)
#include "tst_list_rows.moc"
