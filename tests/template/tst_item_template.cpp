// Items built from the real template: where the parts land, what a grab shows, how style data
// reaches the parts, and where a template is looked up. Lists are built here as the window
// builds its own; the window itself is not needed.
#include "Parts.h"
#include "StyleFiles.h"
#include "TemplatedList.h"
#include "Windows.h"

#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TStylePool.h"
#include "TStylePresentation.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <cmath>

#include <functional>
#include <memory>

namespace {
// Both bounds are inclusive because QRect::bottom() and right() name the last row and column: a 10
// by 10 area visits 100 pixels, and an empty one gives 0. The area must lie inside the image and
// be given in the image's own pixels.
int CountPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &matches)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (matches(image.pixelColor(x, y)))
                ++count;
    return count;
}

// Bluish wants more than 120 of blue and Yellowish less than 110, so no pixel can count as both.
// For example, (60, 110, 200) passes here: 200 exceeds 60 + 60 and 110 + 30. The alpha limit drops
// faint, half-transparent edges.
bool Bluish(QColor c) { return c.alpha() > 200 && c.blue() > 120 && c.blue() > c.red() + 60 && c.blue() > c.green() + 30; }
bool Yellowish(QColor c) { return c.alpha() > 200 && c.red() > 180 && c.green() > 130 && c.blue() < 110; }
// Lightness is the mean of the largest and smallest channel, so a strong blue such as (0, 0, 200),
// at 100, would pass as ink too. Use this on text areas, not on the pictures.
bool DarkInk(QColor c) { return c.alpha() > 128 && c.lightness() < 110; }

// The visible part controls of an item: none for a plain row.
QList<TControl *> ShownParts(const TListBoxItem *item)
{
    QList<TControl *> shown;
    // The search goes through all levels below the row. isHidden() is true only for a control that
    // is hidden itself, so a part still counts when merely an ancestor is not on screen.
    for (TControl *control : RowOf(item)->findChildren<TControl *>())
        if (!control->isHidden())
            shown << control;
    return shown;
}
} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which it calls around every
// test and every data row. A slot ending in _data fills the table for the test of the same name,
// which then runs once per row.
class TestItemTemplate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void geometry_data();
    void geometry();
    void clickOnTopBandSelectsTheItem();
    void pixelsOfARealItem();

    void styleDataReachesItsPart_data();
    void styleDataReachesItsPart();
    void styleDataSurvivesRebuild();
    void styleDataIsEachItemsOwn();
    void unknownTemplateKeepsStyleData();

    void lookupOrder_data();
    void lookupOrder();
};

void TestItemTemplate::init()
{
    // Gives every row the same pointer position, so that where the last click or the user left it
    // cannot change the outcome.
    QCursor::setPos(QPoint(1, 1));
}

void TestItemTemplate::cleanup()
{
    // Runs after the test function has returned, when its local lists and forms are already
    // destroyed, also after a check that failed half-way.
    VerifyNothingLeftOpen();
}

void TestItemTemplate::geometry_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("narrow 300") << 300;
    QTest::newRow("designed 349") << 349;
    QTest::newRow("wide 600") << 600;
}

void TestItemTemplate::geometry()
{
    // The type named here must match the column's type in geometry_data, or the fetch fails at run
    // time.
    QFETCH(int, width);
    TTemplatedList f(width);
    QVERIFY(QTest::qWaitForWindowExposed(&f.List));
    QCOMPARE(RowOf(f.Item())->size(), QSize(width, ItemGeometry::kHeight));
    const TStylePresentation *presentation = f.Item()->Presentation();
    QVERIFY(presentation);

    auto *middle = PartOf<TLabel>(f.Item(), kLabelPart);
    auto *top = PartOf<TLabel>(f.Item(), kNamePart);
    auto *diskette = PartOf<TImage>(f.Item(), kDiskettePart);
    auto *folder = PartOf<TImage>(f.Item(), kFolderPart);
    // A failed QVERIFY returns from the test, so the checks below can use the four pointers
    // without testing them again.
    QVERIFY(middle && top && diskette && folder);
    // The auto-sized label follows its new text on the next layout pass.
    QTRY_COMPARE(middle->width(), middle->sizeHint().width());

    using namespace ItemGeometry;
    const QRect textArea = TextArea(width);
    QCOMPARE(presentation->NodeRect(QStringLiteral("MyLB_CustomStyle")), QRect(0, 0, width, kHeight));
    QCOMPARE(presentation->NodeRect(QStringLiteral("text")), textArea);
    QCOMPARE(presentation->NodeRect(QStringLiteral("LytMainOnTextProp")), textArea);
    // The band shares the text area's top left corner and full width; only its height is its own.
    QCOMPARE(presentation->NodeRect(QStringLiteral("Lyt2ndIntoLytMainOnTextProp")),
             QRect(textArea.topLeft(), QSize(textArea.width(), kBandHeight)));
    QCOMPARE(top->geometry(), NameRect(width));
    QCOMPARE(diskette->geometry(), DisketteRect());
    QCOMPARE(folder->geometry(), FolderRect(width));

    // Centred between the pictures, as wide as its text, as high as the strip.
    QCOMPARE(middle->y(), kStripTop);
    QCOMPARE(middle->height(), kStripHeight);
    // QRect::right() is the last column inside, hence the + 1. With a diskette over columns 10 to
    // 39 and a folder at 300, the gap runs from 40 to 300 and its centre is 170. An 81 px label
    // cannot sit there exactly on whole pixels: at x 129 its centre is 169.5, which the tolerance
    // of 1 px allows.
    const double gapCentre = (diskette->geometry().right() + 1 + folder->x()) / 2.0;
    const double labelCentre = middle->x() + middle->width() / 2.0;
    QVERIFY2(std::abs(labelCentre - gapCentre) <= 1.0, qPrintable(QStringLiteral("%1 vs %2").arg(labelCentre).arg(gapCentre)));

    // The slots this program never fills take no space and get no rect.
    for (const char *hidden : {"glyphstyle", "check", "accessorymore", "accessorycheckmark", "accessorydetail"})
        QVERIFY2(presentation->NodeRect(QLatin1String(hidden)).isEmpty(), hidden);
}

void TestItemTemplate::clickOnTopBandSelectsTheItem()
{
    TTemplatedList f(349);
    QVERIFY(QTest::qWaitForWindowExposed(&f.List));
    auto *top = PartOf<TLabel>(f.Item(), kNamePart);
    QVERIFY(top);
    // Nothing is selected beforehand, so index 0 afterwards can only come from the click.
    QCOMPARE(f.List.ItemIndex(), -1);
    // Through the window, so that Qt's own hit-testing picks the receiver.
    ClickCentreThroughWindow(top);
    QCOMPARE(f.List.ItemIndex(), 0);
}

void TestItemTemplate::pixelsOfARealItem()
{
    TTemplatedList f(349);
    QVERIFY(QTest::qWaitForWindowExposed(&f.List));
    TListBoxItem *item = f.Item();
    QVERIFY(item && IsShown(item));
    auto *middle = PartOf<TLabel>(item, kLabelPart);
    QVERIFY(middle);
    // The grab must wait until the label has its final width, since its geometry is used below as
    // the area to search.
    QTRY_COMPARE(middle->width(), middle->sizeHint().width());

    const QImage image = RowOf(item)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    // This also holds the grab to one image pixel per logical pixel: at scale 2 the image would be
    // twice as high and the test would stop here, before using logical rects on it.
    QCOMPARE(image.height(), ItemGeometry::kHeight);
    const QRect disketteBox = ItemGeometry::DisketteRect();
    const QRect folderBox = ItemGeometry::FolderRect(w);
    const QRect topRight = ItemGeometry::NameRect(w);
    // The band left of the name label, 3 px clear of it.
    const QRect topLeftmost(ItemGeometry::kMarginX, ItemGeometry::kMarginY,
                            topRight.left() - 3 - ItemGeometry::kMarginX, ItemGeometry::kBandHeight);

    // Each picture is checked for its own colour and for the absence of the other's, so swapped
    // pictures fail as surely as missing ones.
    QVERIFY(CountPixels(image, disketteBox, Bluish) > 300);
    QCOMPARE(CountPixels(image, disketteBox, Yellowish), 0);
    QVERIFY(CountPixels(image, folderBox, Yellowish) > 300);
    QCOMPARE(CountPixels(image, folderBox, Bluish), 0);
    QVERIFY(CountPixels(image, topRight, DarkInk) > 20);
    // With a name label starting at column 200, the last column searched is 196. Text spreading
    // left out of its label would show up here.
    QCOMPARE(CountPixels(image, topLeftmost, DarkInk), 0);
    QVERIFY(CountPixels(image, middle->geometry(), DarkInk) > 20);
}

// The four rows cross two labels with two orders of setting the data. otherDesignText is what the
// label not addressed must go on showing, which proves that the value reached only the part its
// key names.
void TestItemTemplate::styleDataReachesItsPart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("otherPart");
    QTest::addColumn<QString>("otherDesignText");
    QTest::addColumn<bool>("beforeBuild");
    const QString top = kNamePart;
    const QString middle = kLabelPart;
    QTest::newRow("top band, built first") << top << middle << "Sample Text" << false;
    QTest::newRow("middle label, built first") << middle << top << "My Label with Static Text" << false;
    QTest::newRow("top band, data first") << top << middle << "Sample Text" << true;
    QTest::newRow("middle label, data first") << middle << top << "My Label with Static Text" << true;
}

void TestItemTemplate::styleDataReachesItsPart()
{
    QFETCH(QString, key);
    QFETCH(QString, otherPart);
    QFETCH(QString, otherDesignText);
    QFETCH(bool, beforeBuild);

    // Declared before the list so that it is destroyed after it.
    TStyleBook book;
    book.LoadFromFile(kRealStyleBook);
    TListBox list;
    list.show();
    auto *item = new TListBoxItem(&list);
    item->SetStyleLookup(kTemplateName);
    if (beforeBuild)
        item->SetStylesData(key, QStringLiteral("from data"));
    item->SetParent(&list);
    // In the rows built first, this proves that the parts exist before the value is set; in the
    // others the value was already waiting when the item joined the list.
    QVERIFY(item->Presentation());
    if (!beforeBuild)
        item->SetStylesData(key, QStringLiteral("from data"));

    auto *target = PartOf<TLabel>(item, key);
    auto *other = PartOf<TLabel>(item, otherPart);
    QVERIFY(target && other);
    QCOMPARE(target->Text(), QStringLiteral("from data"));
    QCOMPARE(other->Text(), otherDesignText);
    // A key that names no part is kept and harms nothing.
    item->SetStylesData(QStringLiteral("NoSuchPart"), 7);
    QCOMPARE(item->StylesData(QStringLiteral("NoSuchPart")), QVariant(7));
    QCOMPARE(target->Text(), QStringLiteral("from data"));
}

void TestItemTemplate::styleDataSurvivesRebuild()
{
    TTemplatedList f(349);
    QVERIFY(QTest::qWaitForWindowExposed(&f.List));
    // A QPointer turns null when its label is destroyed, so the checks below can ask about the old
    // label without touching freed memory.
    QPointer<TLabel> before = PartOf<TLabel>(f.Item(), kNamePart);
    QVERIFY(before);
    f.Item()->SetStylesData(kNamePart, QStringLiteral("renamed"));

    f.Item()->NeedStyleLookup();
    auto *after = PartOf<TLabel>(f.Item(), kNamePart);
    // The old label may be gone already, in which case before is null and any label found counts
    // as new.
    QVERIFY(after && after != before.data());
    QCOMPARE(after->Text(), QStringLiteral("renamed"));
    // This label's design text is another one, so "Click me!" shows that the item's data was
    // applied again to the new parts.
    QCOMPARE(PartOf<TLabel>(f.Item(), kLabelPart)->Text(), QStringLiteral("Click me!"));
    // The old copy is off screen at once and gone once the loop turns.
    QVERIFY(!before || before->isHidden());
    QTRY_VERIFY(!before);
}

// Items that set other keys, or the same keys in another order, each keep their own pairs,
// in the order they first set them.
void TestItemTemplate::styleDataIsEachItemsOwn()
{
    using TPairs = QList<QPair<QString, QVariant>>;
    const QList<TPairs> given{
        {{"A", 1}, {"B", 2}},
        {{"B", 3}, {"A", 4}},
        {{"A", 5}, {"C", 6}},
        {{"C", 7}},
        {{"A", 8}, {"B", 9}, {"A", 10}},
    };
    // Only the last item differs from what was given: setting A again replaces 8 with 10 but
    // leaves A in first place.
    const QList<TPairs> kept{
        {{"A", 1}, {"B", 2}},
        {{"B", 3}, {"A", 4}},
        {{"A", 5}, {"C", 6}},
        {{"C", 7}},
        {{"A", 10}, {"B", 9}},
    };
    // The items have no owner and join no list, so the unique_ptrs destroy them.
    std::vector<std::unique_ptr<TListBoxItem>> items;
    for (const TPairs &pairs : given) {
        items.push_back(std::make_unique<TListBoxItem>(nullptr));
        for (const auto &pair : pairs)
            items.back()->SetStylesData(pair.first, pair.second);
    }
    for (int i = 0; i < kept.size(); ++i) {
        const TListBoxItem &item = *items[size_t(i)];
        TPairs read;
        // Reading by index checks the order as well as the values; the loop after it reads by key.
        // A key the item never set must give an invalid QVariant, as B does for the third item.
        for (int k = 0; k < item.StylesDataCount(); ++k)
            read.push_back({item.StylesDataKey(k), item.StylesDataValue(k)});
        QCOMPARE(read, kept[i]);
        for (const QString &key : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            const auto at = std::find_if(kept[i].begin(), kept[i].end(), [&](const auto &p) { return p.first == key; });
            QCOMPARE(item.StylesData(key), at == kept[i].end() ? QVariant() : at->second);
        }
    }
}

void TestItemTemplate::unknownTemplateKeepsStyleData()
{
    TTemplatedList f(349);
    QVERIFY(QTest::qWaitForWindowExposed(&f.List));
    QVERIFY(f.Item()->Presentation());

    f.Item()->SetStyleLookup(QStringLiteral("NoSuchTemplate"));
    // Without a template the item has no presentation and shows no parts, yet its data and row
    // height stay.
    QVERIFY(!f.Item()->Presentation());
    QCOMPARE(ShownParts(f.Item()), QList<TControl *>());
    QCOMPARE(f.Item()->StylesData(kNamePart), QVariant(QStringLiteral("MyLBitem1")));
    QCOMPARE(RowOf(f.Item())->height(), ItemGeometry::kHeight);

    f.Item()->SetStyleLookup(kTemplateName);
    QVERIFY(f.Item()->Presentation());
    // Nobody set the texts again after the failed look-up, so they come from the data the item
    // kept.
    QCOMPARE(PartOf<TLabel>(f.Item(), kNamePart)->Text(), QStringLiteral("MyLBitem1"));
    QCOMPARE(PartOf<TLabel>(f.Item(), kLabelPart)->Text(), QStringLiteral("Click me!"));
}

void TestItemTemplate::lookupOrder_data()
{
    QTest::addColumn<QString>("formBook"); // fixture for the window's own style book, or none
    QTest::addColumn<bool>("platform");
    QTest::addColumn<bool>("pool");
    // The label's name tells which source supplied the template, as each source is expected to
    // bring a differently named one. An empty name means that no template may be found.
    QTest::addColumn<QString>("expectedPart");

    QTest::newRow("pool only") << QString() << false << true << "PoolLabel";
    QTest::newRow("platform beats pool") << QString() << true << true << "PlatformLabel";
    QTest::newRow("platform alone") << QString() << true << false << "PlatformLabel";
    QTest::newRow("window's book beats all") << "lookup_form.json" << true << true << "FormLabel";
    QTest::newRow("window's book beats pool") << "lookup_form.json" << false << true << "FormLabel";
    QTest::newRow("window's book without it falls through") << "lookup_form_other.json" << true << true << "PlatformLabel";
    QTest::newRow("found nowhere") << QString() << false << false << QString();
}

void TestItemTemplate::lookupOrder()
{
    QFETCH(QString, formBook);
    QFETCH(bool, platform);
    QFETCH(bool, pool);
    QFETCH(QString, expectedPart);
    const QString probe = QStringLiteral("LookupProbe");

    // The window's book goes into the pool too; loaded first, the pool book is the newest
    // there, so only the window's own look-up can make the window's book win.
    TStyleBook windowBook;
    if (!formBook.isEmpty())
        QVERIFY(windowBook.LoadFromFile(FixturePath(formBook)));
    TStyleBook poolBook;
    if (pool)
        QVERIFY(poolBook.LoadFromFile(FixturePath(QStringLiteral("lookup_pool.json"))));
    if (platform)
        TStylePool::SetPlatformStyle(probe, LoadFirstResource(FixturePath(QStringLiteral("lookup_platform.json")), QString()));
    // The platform style is static and would leak into later rows. The guard clears it on every
    // way out, failed checks included. Being declared before the form, it runs after the form is
    // destroyed, and the books above outlive both.
    const auto resetPlatform = qScopeGuard([&] { TStylePool::SetPlatformStyle(probe, nullptr); });

    TForm form;
    if (!formBook.isEmpty())
        form.SetStyleBook(&windowBook);
    auto *list = new TListBox(&form);
    list->resize(300, 200);
    form.resize(300, 200);
    form.show();
    auto *item = new TListBoxItem(list);
    item->SetParent(list);
    item->SetHeight(40);
    item->SetStyleLookup(probe);

    // With no template there are no parts to look for, so this row ends here.
    if (expectedPart.isEmpty()) {
        QVERIFY(!item->Presentation());
        return;
    }
    QVERIFY(item->Presentation());
    // All three names are tried, so a wrong extra label fails too: for "pool only", PoolLabel must
    // exist and the other two must not.
    for (const QString &part : {QStringLiteral("FormLabel"), QStringLiteral("PlatformLabel"), QStringLiteral("PoolLabel")})
        QCOMPARE(PartOf<TLabel>(item, part) != nullptr, part == expectedPart);
}

QTEST_MAIN(TestItemTemplate)
#include "tst_item_template.moc"
