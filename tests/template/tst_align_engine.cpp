// The alignment engine as a pure function (rect in, child rects out), and the layout that
// places the aligned children of windows and panels with it.
#include "AlignEngine.h"
#include "TForm.h"
#include "TLabel.h"
#include "TPanel.h"

#include <QTest>

#include <memory>

// Lets the vector travel through QVariant as a test column; it must stand at global scope, ahead
// of the first use.
Q_DECLARE_METATYPE(QVector<TAlignInput>)

namespace {
TAlignInput Child(TAlignLayout align, const QRectF &design, const QMarginsF &margins = {}, bool visible = true)
{
    // The braces follow the order of TAlignInput's fields, which is not the order of the
    // parameters: margins come before the design rect.
    return {align, margins, design, visible};
}
} // namespace

// Qt Test runs a test slot once for each row that the slot of the same name plus _data adds. A new
// test needs both slots, with QFETCH names and types equal to the columns.
class TestAlignEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void alignRects_data();
    void alignRects();
    void childFollowsItsSettings_data();
    void childFollowsItsSettings();
};

// Expected rects stand in the order of the input children, not in the order in which they are
// placed.
void TestAlignEngine::alignRects_data()
{
    using A = TAlignLayout;
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QVector<TAlignInput>>("children");
    QTest::addColumn<QVector<QRectF>>("expected");

    const QRectF area(0, 0, 300, 100);

    // Given out of order on purpose: the kinds, not the input order, decide who goes first.
    QTest::newRow("top, then left/right, then horizontal centre")
        << area
        << QVector<TAlignInput>{Child(A::HorzCenter, {0, 0, 40, 10}), Child(A::Right, {0, 0, 50, 10}),
                                Child(A::Top, {0, 0, 10, 50}), Child(A::Left, {0, 0, 50, 10})}
        << QVector<QRectF>{{130, 50, 40, 50}, {250, 50, 50, 50}, {0, 0, 300, 50}, {0, 50, 50, 50}};
    // Centred in what Left and Right leave, not in the whole area.
    QTest::newRow("horizontal centre between unequal sides")
        << area << QVector<TAlignInput>{Child(A::Left, {0, 0, 100, 10}), Child(A::HorzCenter, {0, 0, 40, 10})}
        << QVector<QRectF>{{0, 0, 100, 100}, {180, 0, 40, 100}};
    // Client is listed first but placed last: 100 less 20 for Top and 10 for Bottom leaves 70,
    // starting at y 20. Its design rect has no effect.
    QTest::newRow("client takes the rest")
        << area << QVector<TAlignInput>{Child(A::Client, {7, 7, 1, 1}), Child(A::Top, {0, 0, 10, 20}), Child(A::Bottom, {0, 0, 10, 10})}
        << QVector<QRectF>{{0, 20, 300, 70}, {0, 0, 300, 20}, {0, 90, 300, 10}};
    // Only its own margins shrink it: 300 - 1 - 3 = 296 wide and 100 - 2 - 4 = 94 high,
    // overlapping the Top child.
    QTest::newRow("contents ignores the siblings")
        << area << QVector<TAlignInput>{Child(A::Top, {0, 0, 10, 20}), Child(A::Contents, {5, 5, 1, 1}, {1, 2, 3, 4})}
        << QVector<QRectF>{{0, 0, 300, 20}, {1, 2, 296, 94}};
    // Half the free room goes on each side: (300 - 40) / 2 = 130 and (100 - 20) / 2 = 40.
    QTest::newRow("center keeps its size")
        << area << QVector<TAlignInput>{Child(A::Center, {0, 0, 40, 20})}
        << QVector<QRectF>{{130, 40, 40, 20}};
    // Center in the engine's last pass: the template's root is Center; a Top sibling shifts it.
    QTest::newRow("center in what is left")
        << area << QVector<TAlignInput>{Child(A::Center, {0, 0, 40, 20}), Child(A::Top, {0, 0, 10, 40})}
        << QVector<QRectF>{{130, 60, 40, 20}, {0, 0, 300, 40}};
    // MostRight takes the full height from x 280, so Top gets only 280 of width. Right then ends
    // at 280, which puts it at 230, below Top.
    QTest::newRow("most right before top and right")
        << area
        << QVector<TAlignInput>{Child(A::Top, {0, 0, 10, 10}), Child(A::Right, {0, 0, 50, 10}), Child(A::MostRight, {0, 0, 20, 10})}
        << QVector<QRectF>{{0, 0, 280, 10}, {230, 10, 50, 90}, {280, 0, 20, 100}};
    // Top uses up 1 + 50 + 1 = 52 of the height. Client starts at 52 + 1 = 53 and is 100 - 52 - 2
    // = 46 high.
    QTest::newRow("margins shrink the child and take space")
        << area
        << QVector<TAlignInput>{Child(A::Top, {0, 0, 10, 50}, {2, 1, 2, 1}), Child(A::Client, {0, 0, 1, 1}, {3, 1, 3, 1})}
        << QVector<QRectF>{{2, 1, 296, 50}, {3, 53, 294, 46}};
    // Left uses 2 + 50 + 2 = 54 and Right 4 + 50 + 4 = 58, so Client is 300 - 54 - 58 = 188 wide.
    QTest::newRow("left and right margins")
        << area
        << QVector<TAlignInput>{Child(A::Left, {0, 0, 50, 10}, {2, 1, 2, 1}), Child(A::Right, {0, 0, 50, 10}, {4, 0, 4, 0}),
                                Child(A::Client, {0, 0, 1, 1})}
        << QVector<QRectF>{{2, 1, 50, 98}, {246, 0, 50, 100}, {54, 0, 188, 100}};
    // The area's top-left counts: a sub-area is not assumed to start at (0, 0).
    QTest::newRow("offset area")
        << QRectF(10, 20, 300, 100)
        << QVector<TAlignInput>{Child(A::Top, {0, 0, 10, 30}), Child(A::Right, {0, 0, 40, 10}), Child(A::Contents, {0, 0, 1, 1})}
        << QVector<QRectF>{{10, 20, 300, 30}, {270, 50, 40, 70}, {10, 20, 300, 100}};
    // Design y 0, 30 and 60 give the order; the heights 20 and 5 of the first two put the third at
    // y 25.
    QTest::newRow("top ones stack by design y, not input order")
        << area
        << QVector<TAlignInput>{Child(A::Top, {0, 60, 10, 10}), Child(A::Top, {0, 0, 10, 20}), Child(A::Top, {0, 30, 10, 5})}
        << QVector<QRectF>{{0, 25, 300, 10}, {0, 0, 300, 20}, {0, 20, 300, 5}};
    // The child designed at x 250 is placed first and ends at 300; the other then ends at 250, so
    // it starts at 220.
    QTest::newRow("right ones stack from the far edge")
        << area << QVector<TAlignInput>{Child(A::Right, {100, 0, 30, 10}), Child(A::Right, {250, 0, 50, 10})}
        << QVector<QRectF>{{220, 0, 30, 100}, {250, 0, 50, 100}};
    // Were it counted, its 16 plus margins of 2 and 2 would push the second child to x 20 instead
    // of 0.
    QTest::newRow("invisible child keeps its rect and takes no space")
        << area << QVector<TAlignInput>{Child(A::Left, {5, 6, 16, 88}, {2, 1, 2, 1}, false), Child(A::Left, {0, 0, 50, 10})}
        << QVector<QRectF>{{5, 6, 16, 88}, {0, 0, 50, 100}};
    // It takes no room either: Client still fills the whole area and overlaps it.
    QTest::newRow("unaligned child keeps its rect")
        << area << QVector<TAlignInput>{Child(A::None, {121, 50, 64, 38}), Child(A::Client, {0, 0, 1, 1})}
        << QVector<QRectF>{{121, 50, 64, 38}, {0, 0, 300, 100}};
    // Too little room: widths never go negative, later children get an empty strip.
    QTest::newRow("overfull area")
        << QRectF(0, 0, 80, 100)
        << QVector<TAlignInput>{Child(A::Left, {0, 0, 50, 10}), Child(A::Left, {0, 0, 50, 10}), Child(A::Client, {0, 0, 1, 1})}
        << QVector<QRectF>{{0, 0, 50, 100}, {50, 0, 50, 100}, {80, 0, 0, 100}};
}

void TestAlignEngine::alignRects()
{
    QFETCH(QRectF, area);
    QFETCH(QVector<TAlignInput>, children);
    QFETCH(QVector<QRectF>, expected);
    const QVector<QRectF> rects = AlignRects(area, children);
    // Compares the number of rects as well, so a child without a result fails the row.
    QCOMPARE(rects, expected);
}

void TestAlignEngine::childFollowsItsSettings_data()
{
    QTest::addColumn<bool>("inPanel");
    QTest::addColumn<TAlignLayout>("align");
    QTest::addColumn<QSizeF>("newSize");
    QTest::addColumn<QMarginsF>("newMargins");
    // In the parent's coordinates, so panel and window rows read alike.
    QTest::addColumn<QRect>("expected");

    // The parent is 200 x 100; the child starts 10 x 20 with no margins.
    QTest::newRow("panel child aligned bottom")
        << true << TAlignLayout::Bottom << QSizeF(10, 20) << QMarginsF() << QRect(0, 80, 200, 20);
    // The right margin of 3 counts from the panel's edge: 200 - 3 - 30 = 167. The height is 100 -
    // 2 - 4 = 94, not the 20 asked for.
    QTest::newRow("panel child aligned right with margins")
        << true << TAlignLayout::Right << QSizeF(30, 20) << QMarginsF(1, 2, 3, 4) << QRect(167, 2, 30, 94);
    QTest::newRow("window child aligned top takes its new height")
        << false << TAlignLayout::Top << QSizeF(10, 35) << QMarginsF() << QRect(0, 0, 200, 35);
    // The width is 200 - 1 - 3 = 196, while the height stays at the 20 that was set.
    QTest::newRow("window child aligned top takes its new margins")
        << false << TAlignLayout::Top << QSizeF(10, 20) << QMarginsF(1, 2, 3, 4) << QRect(1, 2, 196, 20);
    // Both sizes come from the parent less the margins, 200 - 10 by 100 - 10; the size set on the
    // child is overridden.
    QTest::newRow("window child aligned client")
        << false << TAlignLayout::Client << QSizeF(10, 20) << QMarginsF(5, 5, 5, 5) << QRect(5, 5, 190, 90);
}

void TestAlignEngine::childFollowsItsSettings()
{
    QFETCH(bool, inPanel);
    QFETCH(TAlignLayout, align);
    QFETCH(QSizeF, newSize);
    QFETCH(QMarginsF, newMargins);
    QFETCH(QRect, expected);

    TForm window;
    window.resize(200, 100);
    QWidget *parent = &window;
    if (inPanel) {
        auto *panel = new TPanel(&window);
        // As large as the window, so the expected rects rest on 200 x 100 in either case.
        panel->SetSize(QSizeF(200, 100));
        parent = panel;
    }
    auto *child = new TLabel(parent);
    child->SetAlign(align);
    child->SetSize(QSizeF(10, 20));
    window.show();
    // The new settings must reach a window already on screen; set before that, they would only
    // test the first layout.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Changed while shown: the parent places it again from its new settings.
    child->SetSize(newSize);
    child->SetMargins(newMargins);
    // Retries until the rect matches or Qt's timeout passes, so the parent may place the child
    // from a queued event.
    QTRY_COMPARE(child->geometry(), expected);
}

// Supplies a main() with a QApplication, which the widgets need; the moc file is included below
// because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestAlignEngine)
#include "tst_align_engine.moc"
