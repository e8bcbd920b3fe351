// Where the list's rows lie and where the page keys go, without a widget: tops after removals
// and height changes (placed lazily, whatever was looked at before), the row at a height, and
// the page steps over rows of mixed heights, rows of 0 px and rows taller than the view.
#include "TRowGeometry.h"

#include <QTest>

#include <vector>

namespace {
// "100*3 0 50" is three rows of 100 px, one of 0 px and one of 50 px.
std::vector<int> Heights(const QString &words)
{
    std::vector<int> heights;
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(QLatin1Char('*'));
        const int times = parts.size() > 1 ? parts[1].toInt() : 1;
        for (int i = 0; i < times; ++i)
            heights.push_back(parts[0].toInt());
    }
    return heights;
}

TRowGeometry Rows(const std::vector<int> &heights)
{
    TRowGeometry rows;
    for (int h : heights)
        rows.Append(h);
    return rows;
}

// The plain sums, to hold the lazily placed rows against.
int NaiveTop(const std::vector<int> &heights, int index)
{
    int top = 0;
    for (int i = 0; i < index; ++i)
        top += heights[size_t(i)];
    return top;
}

int NaiveIndexAt(const std::vector<int> &heights, int y)
{
    int found = -1;
    for (int i = 0; i < int(heights.size()) && NaiveTop(heights, i) <= y; ++i)
        found = i;
    return found;
}
} // namespace

class TestRowGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsFollowEdits_data();
    void rowsFollowEdits();
    void indexAt_data();
    void indexAt();
    void pageSteps_data();
    void pageSteps();
};

void TestRowGeometry::rowsFollowEdits_data()
{
    // Steps, separated by spaces: add H, remove N, height N H, and the looks that place rows
    // part of the way: top N (checked against the sums), at Y (the row at height Y, checked).
    // After every step the content height is checked; at the end every top is.
    QTest::addColumn<QString>("heights");
    QTest::addColumn<QString>("steps");
    QTest::newRow("removal before the rows placed") << "10*20" << "top 15 remove 3 top 15 at 100 remove 0";
    QTest::newRow("removal after the rows placed") << "10*20" << "top 5 remove 12 top 14 remove 18";
    QTest::newRow("removal of the last placed row") << "10 20 30 40" << "top 2 remove 2 top 2 at 35";
    QTest::newRow("height before, at and after the placed rows")
        << "10*20" << "top 10 height 3 50 top 4 height 10 0 top 19 height 18 70 at 200";
    QTest::newRow("height, then a removal before it") << "30*10" << "top 9 height 6 5 remove 2 top 8 at 170";
    QTest::newRow("appended after a removal, unplaced") << "25*8" << "top 7 remove 1 add 40 add 0 top 8 at 220";
    QTest::newRow("rows of 0 px come and go") << "0 0 50 0 50" << "at 0 remove 2 at 0 height 0 20 at 10 remove 0";
    QTest::newRow("every row removed, then one added") << "10 20" << "top 1 remove 1 remove 0 at 0 add 15 top 0";
}

void TestRowGeometry::rowsFollowEdits()
{
    QFETCH(QString, heights);
    QFETCH(QString, steps);
    std::vector<int> expected = Heights(heights);
    TRowGeometry rows = Rows(expected);

    const QStringList words = steps.split(QLatin1Char(' '));
    for (int w = 0; w < words.size(); ++w) {
        const QString step = words[w];
        auto number = [&] { return words.value(++w).toInt(); };
        if (step == QLatin1String("add")) {
            const int h = number();
            rows.Append(h);
            expected.push_back(h);
        } else if (step == QLatin1String("remove")) {
            const int index = number();
            QVERIFY(index < int(expected.size()));
            rows.Remove(index);
            expected.erase(expected.begin() + index);
        } else if (step == QLatin1String("height")) {
            const int index = number();
            const int h = number();
            QVERIFY(index < int(expected.size()));
            rows.SetHeight(index, h);
            expected[size_t(index)] = h;
        } else if (step == QLatin1String("top")) {
            const int index = number();
            QCOMPARE(rows.Top(index), NaiveTop(expected, index));
        } else if (step == QLatin1String("at")) {
            const int y = number();
            QCOMPARE(rows.IndexAt(y), NaiveIndexAt(expected, y));
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(step)));
        }
        QCOMPARE(rows.Count(), int(expected.size()));
        QCOMPARE(rows.ContentHeight(), NaiveTop(expected, int(expected.size())));
    }
    for (int i = 0; i < int(expected.size()); ++i) {
        QCOMPARE(rows.Height(i), expected[size_t(i)]);
        QCOMPARE(rows.Top(i), NaiveTop(expected, i));
    }
}

void TestRowGeometry::indexAt_data()
{
    QTest::addColumn<QString>("heights");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("index");
    QTest::newRow("empty list") << "" << 0 << -1;
    QTest::newRow("above the first row") << "100 50" << -1 << -1;
    QTest::newRow("first pixel") << "100 50" << 0 << 0;
    QTest::newRow("last pixel of a row") << "100 50" << 99 << 0;
    QTest::newRow("first pixel of the next") << "100 50" << 100 << 1;
    QTest::newRow("below the last row") << "100 50" << 400 << 1;
    QTest::newRow("0 px rows give way to the row under them") << "100 0 0 50" << 100 << 3;
    QTest::newRow("0 px first row gives way") << "0 100" << 0 << 1;
    QTest::newRow("0 px rows at the end") << "100 0 0" << 100 << 2;
}

void TestRowGeometry::indexAt()
{
    QFETCH(QString, heights);
    QFETCH(int, y);
    QFETCH(int, index);
    QCOMPARE(Rows(Heights(heights)).IndexAt(y), index);
}

void TestRowGeometry::pageSteps_data()
{
    // The view shows the content from top, height pixels high; down and up are where Page Down
    // and Page Up go from current. Each row gets a list of its own: a look places rows.
    QTest::addColumn<QString>("heights");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("up");

    // Rows 0 to 2 wholly in view.
    QTest::newRow("even: none selected") << "100*20" << 0 << 300 << -1 << 2 << 0;
    QTest::newRow("even: first row") << "100*20" << 0 << 300 << 0 << 2 << 0;
    QTest::newRow("even: last row in view pages on") << "100*20" << 0 << 300 << 2 << 4 << 0;
    QTest::newRow("even: scrolled, first row in view pages back") << "100*20" << 1000 << 300 << 10 << 12 << 8;
    QTest::newRow("even: scrolled, middle row") << "100*20" << 1000 << 300 << 11 << 12 << 10;
    QTest::newRow("even: current above the view") << "100*20" << 1000 << 300 << 1 << 12 << 0;
    QTest::newRow("even: current below the view") << "100*20" << 0 << 300 << 15 << 17 << 0;
    QTest::newRow("even: half rows at both edges") << "100*20" << 50 << 300 << 0 << 2 << 0;
    QTest::newRow("even: half row at the bottom") << "100*20" << 50 << 300 << 3 << 5 << 1;
    QTest::newRow("even: next to last") << "100*20" << 1700 << 300 << 18 << 19 << 17;
    QTest::newRow("even: last row") << "100*20" << 1700 << 300 << 19 << 19 << 17;
    QTest::newRow("even: a page of one row") << "100*20" << 500 << 100 << 5 << 6 << 4;
    QTest::newRow("view of no height moves one row") << "100*5" << 100 << 0 << 1 << 2 << 0;

    // The fault a page from the first row's height had: 1 -> 19 of 20.
    QTest::newRow("0 px first row") << "0 100*19" << 0 << 300 << 1 << 3 << 0;
    QTest::newRow("0 px first row, none selected") << "0 100*19" << 0 << 300 << -1 << 3 << 1;
    QTest::newRow("0 px first row, last in view") << "0 100*19" << 0 << 300 << 3 << 5 << 1;
    QTest::newRow("0 px rows between") << "100 0*5 100 0 100 100*10" << 0 << 300 << 0 << 8 << 0;
    QTest::newRow("0 px rows between, paged on") << "100 0*5 100 0 100 100*10" << 0 << 300 << 8 << 10 << 0;
    QTest::newRow("0 px row selected") << "100 0*5 100 0 100 100*10" << 0 << 300 << 3 << 8 << 0;
    QTest::newRow("0 px rows at the view's bottom") << "100*3 0*3 100*3" << 0 << 300 << 2 << 7 << 0;
    QTest::newRow("only 0 px rows after: the last row") << "100*3 0*5" << 0 << 300 << 2 << 7 << 0;
    QTest::newRow("only 0 px rows before: the first row") << "0*4 100*3" << 0 << 300 << 4 << 6 << 0;
    QTest::newRow("0 px row paged back over") << "100*3 0 100*3" << 300 << 300 << 4 << 6 << 1;

    // Rows taller than the view still move one row at a time.
    QTest::newRow("tall: row before it") << "50 400 50 50" << 0 << 300 << 0 << 1 << 0;
    QTest::newRow("tall: from it") << "50 400 50 50" << 0 << 300 << 1 << 2 << 0;
    QTest::newRow("tall: from it, view inside it") << "50 400 50 50" << 150 << 300 << 1 << 2 << 0;
    QTest::newRow("tall: row after it") << "50 400 50 50" << 250 << 300 << 2 << 3 << 1;
    QTest::newRow("tall only: none selected") << "500*4" << 1200 << 300 << -1 << 2 << 2;
    QTest::newRow("tall only: a row") << "500*4" << 1200 << 300 << 2 << 3 << 1;

    // Mixed: rows 0 (30), 1 (0), 2 (120), 3 (60), 4 and 5 (0), 6 (90), 7 (45), 8 (200), 9 (10).
    QTest::newRow("mixed: first row") << "30 0 120 60 0 0 90 45 200 10" << 0 << 250 << 0 << 3 << 0;
    QTest::newRow("mixed: last row in view") << "30 0 120 60 0 0 90 45 200 10" << 0 << 250 << 3 << 7 << 0;
    QTest::newRow("mixed: scrolled, to the last wholly") << "30 0 120 60 0 0 90 45 200 10" << 300 << 250 << 7 << 8 << 3;
    QTest::newRow("mixed: scrolled, paged on") << "30 0 120 60 0 0 90 45 200 10" << 300 << 250 << 8 << 9 << 7;

    QTest::newRow("empty list") << "" << 0 << 300 << -1 << -1 << -1;
    QTest::newRow("one row") << "100" << 0 << 300 << 0 << 0 << 0;
    QTest::newRow("one row, none selected") << "100" << 0 << 300 << -1 << 0 << 0;
}

void TestRowGeometry::pageSteps()
{
    QFETCH(QString, heights);
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, current);
    QFETCH(int, down);
    QFETCH(int, up);
    const std::vector<int> h = Heights(heights);
    QCOMPARE(Rows(h).PageDown(current, top, height), down);
    QCOMPARE(Rows(h).PageUp(current, top, height), up);
}

QTEST_APPLESS_MAIN(TestRowGeometry)
#include "tst_row_geometry.moc"
