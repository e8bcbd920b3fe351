// Hover animations of the item template: the timing as a pure function, the animation object
// on a control, and the three animated parts of a real item in a list. Time passes on a clock
// the test moves (TManualAnimationClock), not on the real one.
#include "AnimationClock.h"
#include "Hover.h"
#include "MessageBoxes.h"
#include "Parts.h"
#include "StyleFiles.h"
#include "TemplatedList.h"
#include "Windows.h"

#include "TControl.h"
#include "TDialogs.h"
#include "TFloatAnimation.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBoxItem.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// The animation the template gives the part with that style name.
const TStyleNodeDesc *AnimationNodeOf(const TStyleNodeDesc &root, const QString &part)
{
    const TStyleNodeDesc *node = FindNode(root, part);
    if (!node)
        return nullptr;
    for (const auto &child : node->Children)
        if (child->Class->Kind() == TStyleClass::Animation)
            return child.get();
    return nullptr;
}
} // namespace

class TestAnimation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void timeline_data();
    void timeline();
    void runWithoutLoopEnds_data();
    void runWithoutLoopEnds();
    void stopLeaves_data();
    void stopLeaves();

    void hoverPart_data();
    void hoverPart();
    void removingHoveredItemStopsItsAnimation_data();
    void removingHoveredItemStopsItsAnimation();
    void modalBoxWhileHoveringLeavesNothingRunning();

private:
    // A shown list holding one item made from the real template.
    TTemplatedList *ShowListWithItem();

    TStyleResource FTemplate;
    std::unique_ptr<TManualAnimationClock> FClock;
    std::unique_ptr<TTemplatedList> FList;
};

void TestAnimation::initTestCase()
{
    FTemplate = LoadFirstResource(kRealStyleBook, TemplateSourcePath());
    FClock = std::make_unique<TManualAnimationClock>();
}

void TestAnimation::init()
{
    // A window shown under the pointer would get an Enter of its own.
    QCursor::setPos(QPoint(1, 1));
}

void TestAnimation::cleanup()
{
    FList.reset();
    VerifyNothingLeftOpen();
}

TTemplatedList *TestAnimation::ShowListWithItem()
{
    FList = std::make_unique<TTemplatedList>();
    return ShowAndActivate(&FList->List) ? FList.get() : nullptr;
}

void TestAnimation::timeline_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<std::optional<double>>("expected");
    const std::optional<double> none;

    // Label: no delay, so it vanishes at once, then blinks with 0.2 s per fade.
    QTest::newRow("label at start") << kLabelPart << 0.0 << std::optional<double>(0);
    QTest::newRow("label mid-fade") << kLabelPart << 0.1 << std::optional<double>(0.5);
    QTest::newRow("label fully back") << kLabelPart << 0.2 << std::optional<double>(1);
    QTest::newRow("label after reversal") << kLabelPart << 0.3 << std::optional<double>(0.5);
    QTest::newRow("label second loop") << kLabelPart << 0.45 << std::optional<double>(0.25);
    // Diskette: 0.1 s delay, then 180 -> 0 -> 180, 0.4 s per swing.
    QTest::newRow("diskette in delay") << kDiskettePart << 0.0 << none;
    QTest::newRow("diskette just before the jump") << kDiskettePart << 0.099 << none;
    QTest::newRow("diskette jumps to stop") << kDiskettePart << 0.1 << std::optional<double>(180);
    // 100 ms as 32-bit x87 arithmetic may give it: a hair below the delay read from the template.
    QTest::newRow("diskette jumps at a rounded delay") << kDiskettePart << 0.1 - 1e-15 << std::optional<double>(180);
    QTest::newRow("diskette mid-swing") << kDiskettePart << 0.3 << std::optional<double>(90);
    QTest::newRow("diskette at start value") << kDiskettePart << 0.5 << std::optional<double>(0);
    QTest::newRow("diskette after reversal") << kDiskettePart << 0.6 << std::optional<double>(45);
    QTest::newRow("diskette loops") << kDiskettePart << 1.0 << std::optional<double>(135);
    // Folder: the mirror image, 0 -> 180 -> 0.
    QTest::newRow("folder in delay") << kFolderPart << 0.05 << none;
    QTest::newRow("folder jumps to stop") << kFolderPart << 0.1 << std::optional<double>(0);
    QTest::newRow("folder mid-swing") << kFolderPart << 0.3 << std::optional<double>(90);
    QTest::newRow("folder at start value") << kFolderPart << 0.5 << std::optional<double>(180);
    QTest::newRow("folder after reversal") << kFolderPart << 0.8 << std::optional<double>(45);
}

void TestAnimation::timeline()
{
    QFETCH(QString, part);
    QFETCH(double, elapsed);
    QFETCH(std::optional<double>, expected);

    const TStyleNodeDesc *node = AnimationNodeOf(*FTemplate, part);
    QVERIFY(node);
    TFloatAnimation animation;
    node->ApplyTo(&animation);
    const std::optional<double> value = animation.Timeline().ValueAt(elapsed);
    QCOMPARE(value.has_value(), expected.has_value());
    if (expected)
        QVERIFY2(std::abs(*value - *expected) < 1e-6, qPrintable(QString::number(*value)));
}

void TestAnimation::runWithoutLoopEnds_data()
{
    // The template's runs all loop; a run that does not holds its end value from its total
    // time on. From 10 to 20, 0.5 s of delay, 1 s per swing.
    QTest::addColumn<bool>("autoReverse");
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<std::optional<double>>("expected");
    QTest::addColumn<double>("total");
    QTest::newRow("one way, in its delay") << false << false << 0.4 << std::optional<double>() << 1.5;
    QTest::newRow("one way, midway") << false << false << 1.0 << std::optional<double>(15) << 1.5;
    QTest::newRow("one way, at its end") << false << false << 1.5 << std::optional<double>(20) << 1.5;
    QTest::newRow("one way, long after") << false << false << 9.7 << std::optional<double>(20) << 1.5;
    QTest::newRow("inverse, midway") << false << true << 0.75 << std::optional<double>(17.5) << 1.5;
    QTest::newRow("inverse, at its end") << false << true << 1.5 << std::optional<double>(10) << 1.5;
    QTest::newRow("there and back, turning") << true << false << 1.5 << std::optional<double>(20) << 2.5;
    QTest::newRow("there and back, at its end") << true << false << 2.5 << std::optional<double>(10) << 2.5;
    QTest::newRow("there and back, long after") << true << false << 3.2 << std::optional<double>(10) << 2.5;
    QTest::newRow("inverse there and back, long after") << true << true << 3.2 << std::optional<double>(20) << 2.5;
}

void TestAnimation::runWithoutLoopEnds()
{
    QFETCH(bool, autoReverse);
    QFETCH(bool, inverse);
    QFETCH(double, elapsed);
    QFETCH(std::optional<double>, expected);
    QFETCH(double, total);
    TAnimationTimeline timeline;
    timeline.StartValue = 10;
    timeline.StopValue = 20;
    timeline.Delay = 0.5;
    timeline.Duration = 1;
    timeline.AutoReverse = autoReverse;
    timeline.Inverse = inverse;
    QCOMPARE(timeline.TotalTime(), total);
    const std::optional<double> value = timeline.ValueAt(elapsed);
    QCOMPARE(value.has_value(), expected.has_value());
    if (expected)
        QVERIFY2(std::abs(*value - *expected) < 1e-6, qPrintable(QString::number(*value)));
}

void TestAnimation::stopLeaves_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("runMs"); // -1: never started
    QTest::addColumn<double>("expected");

    // The property starts at 0.42 so that "left alone" and "set to the final value" differ.
    QTest::newRow("label never started") << kLabelPart << QByteArray("Opacity") << -1 << 0.42;
    QTest::newRow("label stopped mid-fade") << kLabelPart << QByteArray("Opacity") << 50 << 1.0;
    QTest::newRow("diskette never started") << kDiskettePart << QByteArray("RotationAngle") << -1 << 0.42;
    QTest::newRow("diskette stopped in its delay") << kDiskettePart << QByteArray("RotationAngle") << 50 << 0.0;
    QTest::newRow("diskette stopped mid-swing") << kDiskettePart << QByteArray("RotationAngle") << 300 << 0.0;
    QTest::newRow("folder never started") << kFolderPart << QByteArray("RotationAngle") << -1 << 0.42;
    QTest::newRow("folder stopped mid-swing") << kFolderPart << QByteArray("RotationAngle") << 300 << 180.0;
}

void TestAnimation::stopLeaves()
{
    QFETCH(QString, part);
    QFETCH(QByteArray, property);
    QFETCH(int, runMs);
    QFETCH(double, expected);

    TControl control;
    control.setProperty(property.constData(), 0.42);
    auto *animation = new TFloatAnimation(&control);
    AnimationNodeOf(*FTemplate, part)->ApplyTo(animation);

    if (runMs >= 0) {
        QCOMPARE(animation->Timeline().FinalValue(), expected);
        animation->StartAnimation();
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        animation->setCurrentTime(runMs);
    }
    animation->StopAnimation();
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    QCOMPARE(control.property(property.constData()).toDouble(), expected);
}

void TestAnimation::hoverPart_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<double>("beforeHover");
    QTest::addColumn<double>("onEnter");    // right after the pointer entered
    QTest::addColumn<int>("jumpMs");        // the end of the delay
    QTest::addColumn<double>("jumpValue");
    QTest::addColumn<double>("midValue");   // half a swing after the jump
    QTest::addColumn<double>("low");        // the range it swings over
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("afterLeave");

    QTest::newRow("label") << kLabelPart << QByteArray("Opacity") << 1.0 << 0.0 << 0 << 0.0 << 0.5
                           << 0.0 << 1.0 << 1.0;
    QTest::newRow("diskette") << kDiskettePart << QByteArray("RotationAngle") << 0.0 << 0.0 << 100 << 180.0
                              << 90.0 << 0.0 << 180.0 << 0.0;
    // Upright until its first hover, upside down after it.
    QTest::newRow("folder") << kFolderPart << QByteArray("RotationAngle") << 0.0 << 0.0 << 100 << 0.0 << 90.0
                            << 0.0 << 180.0 << 180.0;
}

void TestAnimation::hoverPart()
{
    QFETCH(QString, part);
    QFETCH(QByteArray, property);
    QFETCH(double, beforeHover);
    QFETCH(double, onEnter);
    QFETCH(int, jumpMs);
    QFETCH(double, jumpValue);
    QFETCH(double, midValue);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, afterLeave);

    TTemplatedList *list = ShowListWithItem();
    QVERIFY(list);
    TControl *control = PartOf(list->Item(), part);
    QVERIFY(control);
    auto value = [&] { return control->property(property.constData()).toDouble(); };

    QCOMPARE(value(), beforeHover);
    QCOMPARE(RunningAnimations(&list->List), QList<TFloatAnimation *>());

    SendEnter(control);
    QCOMPARE(value(), onEnter);
    const QList<TFloatAnimation *> running = RunningAnimations(&list->List);
    QCOMPARE(running.size(), 1);
    TFloatAnimation *animation = running.first();
    QCOMPARE(animation->parent(), control);

    // The run as the clock drives it: paused and set by hand, then let go again.
    animation->pause();
    animation->setCurrentTime(jumpMs);
    QCOMPARE(value(), jumpValue);
    animation->setCurrentTime(jumpMs + int(animation->Duration() * 500));
    QVERIFY2(std::abs(value() - midValue) < 1e-6, qPrintable(QString::number(value())));
    animation->resume();

    // As the clock goes on it keeps swinging over the whole range while the pointer stays.
    double seenLow = value();
    double seenHigh = value();
    const double slack = (high - low) * 0.15;
    const bool swung = FClock->AdvanceUntil([&] {
        seenLow = std::min(seenLow, value());
        seenHigh = std::max(seenHigh, value());
        return seenLow <= low + slack && seenHigh >= high - slack;
    }, 5000);
    QVERIFY2(swung, qPrintable(QStringLiteral("saw %1 .. %2").arg(seenLow).arg(seenHigh)));
    QVERIFY(seenLow >= low && seenHigh <= high);

    SendLeave(control);
    QCOMPARE(value(), afterLeave);
    QCOMPARE(RunningAnimations(&list->List), QList<TFloatAnimation *>());

    // A second hover starts over from the beginning, not where the first one was.
    SendEnter(control);
    QCOMPARE(animation->currentTime(), 0);
    SendLeave(control);
    QCOMPARE(value(), afterLeave);
}

void TestAnimation::removingHoveredItemStopsItsAnimation_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<double>("restValue");
    QTest::newRow("label") << kLabelPart << QByteArray("Opacity") << 1.0;
    QTest::newRow("diskette") << kDiskettePart << QByteArray("RotationAngle") << 0.0;
    QTest::newRow("folder") << kFolderPart << QByteArray("RotationAngle") << 180.0;
}

void TestAnimation::removingHoveredItemStopsItsAnimation()
{
    QFETCH(QString, part);
    QFETCH(QByteArray, property);
    QFETCH(double, restValue);

    TTemplatedList *list = ShowListWithItem();
    QVERIFY(list);
    QPointer<TListBoxItem> item = list->Item();
    QPointer<TControl> hovered = PartOf(item, part);
    QVERIFY(hovered);
    auto value = [&] { return hovered->property(property.constData()).toDouble(); };
    const double before = value();
    SendEnter(hovered);
    QVERIFY(AnyRunning(hovered));
    // Past the delay, really ticking.
    QVERIFY(FClock->AdvanceUntil([&] { return value() != before; }, 3000));

    // It gets no Leave: the item goes off screen under the pointer.
    list->List.RemoveObject(item);
    QVERIFY(item && hovered); // removed, not destroyed
    QVERIFY(!IsShown(item));
    QVERIFY(!hovered->IsMouseOver());
    QCOMPARE(RunningAnimations(&list->List), QList<TFloatAnimation *>());
    QCOMPARE(value(), restValue);

    // Nothing ticks afterwards: the property stays where the stop left it.
    QVERIFY(!FClock->AdvanceUntil([&] { return value() != restValue || AnyRunning(&list->List); }, 600));
}

void TestAnimation::modalBoxWhileHoveringLeavesNothingRunning()
{
    TTemplatedList *list = ShowListWithItem();
    QVERIFY(list);
    auto *diskette = PartOf<TImage>(list->Item(), kDiskettePart);
    QVERIFY(diskette);
    QObject::connect(diskette, &TControl::OnClick, diskette, [](QObject *) { ShowMessage(QStringLiteral("diskette clicked")); });

    // The real pointer this time, so that the box's own Leave and Enter take part.
    QTest::mouseMove(diskette);
    QTRY_VERIFY(diskette->IsMouseOver());
    QTRY_VERIFY(AnyRunning(diskette));

    {
        TMessageBoxAnswerer answerer;
        QTest::mouseClick(diskette, Qt::LeftButton);
        QCOMPARE(answerer.Texts(), QStringList{QStringLiteral("diskette clicked")});
    }
    QVERIFY(!QApplication::activeModalWidget());

    // Below the only item: empty list.
    QTest::mouseMove(&list->List, QPoint(10, 250));
    QTRY_VERIFY(!diskette->IsMouseOver());
    QCOMPARE(RunningAnimations(&list->List), QList<TFloatAnimation *>());
    QCOMPARE(diskette->RotationAngle(), 0.0);
}

QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
