// Where the list's keyboard is, without a widget: over the current item's clickable parts and
// back, and where it falls back to when the current item changes, scrolls away or is removed.
#include "TPartCursor.h"

#include <QTest>

class TestPartCursor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void movesAndFallBacks_data();
    void movesAndFallBacks();
};

void TestPartCursor::movesAndFallBacks_data()
{
    // Steps, separated by commas: "item N" (a new current item, -1 none), "right P" / "left P"
    // (a move by one over P clickable parts), "part K P" (onto part K of P), "escape",
    // "removed N" (the item at N left the list), "parts P" (the current item now has P).
    // After each step, "item:part" as the cursor then stands, "!" when the step said no.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no current item: nowhere to go")
        << "right 3, left 3, part 1 3" << "-1:-1! -1:-1! -1:-1!";
    QTest::newRow("right over the parts, no further")
        << "item 0, right 3, right 3, right 3, right 3" << "0:-1 0:0 0:1 0:2 0:2!";
    QTest::newRow("left back to the item, no further")
        << "item 2, right 3, left 3, left 3" << "2:-1 2:0 2:-1 2:-1!";
    QTest::newRow("Down then Up: back on the item, not on the old part")
        << "item 0, right 3, right 3, item 1, item 0" << "0:-1 0:0 0:1 1:-1 0:-1";
    QTest::newRow("the same item again keeps the part")
        << "item 4, right 3, item 4" << "4:-1 4:0 4:0";
    QTest::newRow("no current item any more")
        << "item 1, right 2, item -1, right 2" << "1:-1 1:0 -1:-1 -1:-1!";
    QTest::newRow("escape and scrolled away: back to the item")
        << "item 3, right 3, right 3, escape, right 3" << "3:-1 3:0 3:1 3:-1 3:0";
    QTest::newRow("removal before the current item: it moves up with its part")
        << "item 5, right 3, removed 2, removed 0" << "5:-1 5:0 4:0 3:0";
    QTest::newRow("removal after the current item changes nothing")
        << "item 1, right 3, removed 2" << "1:-1 1:0 1:0";
    QTest::newRow("the current item removed: nowhere")
        << "item 2, right 3, removed 2, right 3" << "2:-1 2:0 -1:-1 -1:-1!";
    QTest::newRow("an item without clickable parts")
        << "item 0, right 0, left 0, part 0 0" << "0:-1 0:-1! 0:-1! 0:-1";
    QTest::newRow("onto a part, and out of range onto the item")
        << "item 0, part 2 3, part 3 3, part -4 3" << "0:-1 0:2 0:-1 0:-1";
    QTest::newRow("fewer parts after a rebuild")
        << "item 0, right 3, right 3, right 3, parts 2, parts 3" << "0:-1 0:0 0:1 0:2 0:-1 0:-1";
}

void TestPartCursor::movesAndFallBacks()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    TPartCursor cursor;
    QStringList seen;
    for (const QString &step : steps.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString &verb = words.at(0);
        const int a = words.size() > 1 ? words.at(1).toInt() : 0;
        const int b = words.size() > 2 ? words.at(2).toInt() : 0;
        bool said = true;
        if (verb == QLatin1String("item"))
            cursor.SetItem(a);
        else if (verb == QLatin1String("right"))
            said = cursor.Move(1, a);
        else if (verb == QLatin1String("left"))
            said = cursor.Move(-1, a);
        else if (verb == QLatin1String("part"))
            said = cursor.SetPart(a, b);
        else if (verb == QLatin1String("escape"))
            cursor.ToItem();
        else if (verb == QLatin1String("removed"))
            cursor.Removed(a);
        else if (verb == QLatin1String("parts"))
            cursor.PartsChanged(a);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        QCOMPARE(cursor.OnPart(), cursor.Item() >= 0 && cursor.Part() >= 0);
        seen << QStringLiteral("%1:%2%3").arg(cursor.Item()).arg(cursor.Part()).arg(said ? "" : "!");
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), expected);
}

QTEST_APPLESS_MAIN(TestPartCursor)
#include "tst_part_cursor.moc"
