// What an item's parts were given stays with the item, whatever its rows do; which items have
// rows; what a row shows of the list. A list built from the real template, and the window.

#include "Form2Driver.h"
#include "Hover.h"
#include "MessageBoxes.h"
#include "Parts.h"
#include "StyleFiles.h"
#include "TemplatedList.h"

#include "Accessibility.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBoxRow.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <set>

namespace {

// A receiver of part clicks.
class TClicks : public QObject
{
public:
    void Clicked(QObject *sender)
    {
        Senders.push_back(sender);
        ++Reached;
    }
    std::vector<QObject *> Senders;
    static inline int Reached = 0; // clicks that reached any receiver
};

// Whether a click on part reaches a receiver: its route, or a connection to it.
QVariant ClickReaches(const TControl *part)
{
    const int before = TClicks::Reached;
    const_cast<TControl *>(part)->Click();
    return QVariant(int(TClicks::Reached > before));
}

// One property of a part, written through the part's calls, and read back.
struct TPartProperty {
    QString Part;
    std::function<void(TControl *, TClicks *)> Write;
    std::function<QVariant(const TControl *)> Read;
};

using TItemSet = std::set<const TListBoxItem *>;

TItemSet ItemsWithRows(const TListBox &list)
{
    TItemSet items;
    for (const TListBoxRow *row : list.RealizedRows())
        items.insert(row->Item());
    return items;
}

void Wheel(TListBox &list, int notches)
{
    QWidget *viewport = list.viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
}

// Counts the controls made as parts of rows.
class TPartsMade : public QObject
{
public:
    TPartsMade() { qApp->installEventFilter(this); }
    ~TPartsMade() override { qApp->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && qobject_cast<TListBoxRow *>(watched)
            && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++Count;
        return false;
    }
};

} // namespace

class TestItemParts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallFrameworkAccessibility(); }
    void partPropertyStaysWithItsItem_data();
    void partPropertyStaysWithItsItem();
    void rowsComeFromRangesAlone_data();
    void rowsComeFromRangesAlone();
    void keyboardPlaceOutlivesScrolling_data();
    void keyboardPlaceOutlivesScrolling();
    void rowForAnItemBuildsItsPartsOnce();
    void reusedRowShowsSelectionOnlyForTheSelectedItem();
    void wheelBackBuildsAndShowsNoRow();
    void itemChangedWithoutRowShowsTheChange_data();
    void itemChangedWithoutRowShowsTheChange();
    void clickOnPartlyVisibleRowScrollsItIn();
    void focusMarkLiesInsideTheFill();
    void accessibleNameFollowsTheCaption();
    void propertyLookupsAnswerPerClass();
};

void TestItemParts::partPropertyStaysWithItsItem_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("disturbance");
    const QStringList properties{"Visible",   "Enabled", "HitTest",  "Text",   "TextAlign", "WordWrap", "Opacity",
                                 "Rotation",  "Name",    "Hint",     "Cursor", "Margins",   "TabOrder", "WrapMode",
                                 "OnClick",   "connect", "animated"};
    const QStringList disturbances{"scrolled away and back", "row reused", "item above removed", "template again",
                                   "list resized"};
    for (const QString &property : properties)
        for (const QString &disturbance : disturbances)
            QTest::newRow(qPrintable(property + ", " + disturbance)) << property << disturbance;
}

// Set on one item's part, a property shows on that item through anything its rows go through,
// and on no other item (but after a new template, which gives the parts the template's own).
void TestItemParts::partPropertyStaysWithItsItem()
{
    QFETCH(QString, property);
    QFETCH(QString, disturbance);
    auto read = [](const char *name) { return [name](const TControl *part) { return part->property(name); }; };
    const std::map<QString, TPartProperty> table{
        {"Visible", {kFolderPart, [](TControl *p, TClicks *) { p->SetVisible(false); }, [](const TControl *p) { return QVariant(p->isHidden()); }}},
        {"Enabled", {kDiskettePart, [](TControl *p, TClicks *) { p->SetEnabled(false); }, read("Enabled")}},
        {"HitTest", {kDiskettePart, [](TControl *p, TClicks *) { p->SetHitTest(false); }, read("HitTest")}},
        {"Text", {kLabelPart, [](TControl *p, TClicks *) { static_cast<TLabel *>(p)->SetText("own"); }, read("Text")}},
        {"TextAlign", {kNamePart, [](TControl *p, TClicks *) { static_cast<TLabel *>(p)->SetTextAlign(TTextAlign::Trailing); }, read("TextAlign")}},
        {"WordWrap", {kNamePart, [](TControl *p, TClicks *) { static_cast<TLabel *>(p)->SetWordWrap(!static_cast<TLabel *>(p)->WordWrap()); }, read("WordWrap")}},
        {"Opacity", {kLabelPart, [](TControl *p, TClicks *) { p->SetOpacity(0.25); }, read("Opacity")}},
        {"Rotation", {kDiskettePart, [](TControl *p, TClicks *) { p->SetRotationAngle(45); }, read("RotationAngle")}},
        {"Name", {kFolderPart, [](TControl *p, TClicks *) { p->SetName("own"); }, [](const TControl *p) { return QVariant(p->Name()); }}},
        // A shown part's tool tip is its hint (a hidden one gives it to Qt once shown).
        {"Hint", {kDiskettePart, [](TControl *p, TClicks *) { p->SetHint("own"); }, [](const TControl *p) {
             return QVariant(p->Hint() + (p->isVisible() && p->toolTip() != p->Hint() ? QStringLiteral(" (tool tip: %1)").arg(p->toolTip()) : QString()));
         }}},
        {"Cursor", {kFolderPart, [](TControl *p, TClicks *) { p->SetCursor(crHandPoint); }, [](const TControl *p) { return QVariant(int(p->Cursor()) * 1000 + p->cursor().shape()); }}},
        {"Margins", {kFolderPart, [](TControl *p, TClicks *) { p->SetMargins(QMarginsF(4, 0, 4, 0)); }, read("Margins")}},
        {"TabOrder", {kLabelPart, [](TControl *p, TClicks *) { p->SetTabOrder(9); }, read("TabOrder")}},
        {"WrapMode", {kFolderPart, [](TControl *p, TClicks *) { static_cast<TImage *>(p)->SetWrapMode(TImageWrapMode::Stretch); }, read("WrapMode")}},
        {"OnClick", {kNamePart, [](TControl *p, TClicks *c) { p->SetOnClick(c, &TClicks::Clicked); }, [](const TControl *p) { return QVariant(int(p->HasOnClick()) * 2 + ClickReaches(p).toInt()); }}},
        {"connect", {kNamePart, [](TControl *p, TClicks *c) { QObject::connect(p, &TControl::OnClick, c, &TClicks::Clicked); }, [](const TControl *p) { return QVariant(int(p->HasOnClick()) * 2 + ClickReaches(p).toInt()); }}},
        // The folder stands upside down once the pointer has left it.
        {"animated", {kFolderPart, [](TControl *p, TClicks *) { SendEnter(p); SendLeave(p); }, read("RotationAngle")}},
    };
    const TPartProperty &row = table.at(property);

    TTemplatedList fixture(349, 40);
    TListBox &list = fixture.List;
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    TClicks clicks;
    TListBoxItem *item = fixture.Item(1);
    const QVariant pristine = row.Read(PartOf(fixture.Item(0), row.Part));
    TControl *part = PartOf(item, row.Part);
    row.Write(part, &clicks);
    const QVariant written = row.Read(part);
    QVERIFY2(written != pristine, "the write must show");
    TListBoxRow *firstRow = item->Row();
    QCoreApplication::processEvents(); // the event that found the part is over

    bool reset = false;
    QScrollBar *bar = list.verticalScrollBar();
    if (disturbance == QLatin1String("scrolled away and back")) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QVERIFY(!IsShown(item));
        bar->setValue(0);
    } else if (disturbance == QLatin1String("row reused")) {
        // Notch by notch to the end: the rows let go of at the top are taken by the items
        // coming in at the bottom (but a row kept for its item).
        Wheel(list, 200);
        QCoreApplication::processEvents();
        // Whoever the row shows now shows its own.
        if (firstRow && firstRow->Item() && firstRow->Item() != item) {
            const TControl *other = firstRow->Presentation()->FindControl(row.Part);
            QCOMPARE(row.Read(other), pristine);
        }
        bar->setValue(0);
    } else if (disturbance == QLatin1String("item above removed")) {
        list.RemoveObject(fixture.Item(0));
        QCOMPARE(item->Index(), 0);
    } else if (disturbance == QLatin1String("template again")) {
        item->NeedStyleLookup();
        reset = true;
    } else {
        list.resize(list.width() + 40, list.height());
        QCoreApplication::processEvents();
        list.resize(list.width() - 40, list.height());
    }
    QCoreApplication::processEvents();

    QCOMPARE(row.Read(PartOf(item, row.Part)), reset ? pristine : written);
    for (int i = 0; i < list.Count(); ++i)
        if (list.ItemByIndex(i) != item)
            QVERIFY2(row.Read(PartOf(list.ItemByIndex(i), row.Part)) == pristine,
                     qPrintable(QStringLiteral("shows on item %1 too").arg(i)));
}

void TestItemParts::rowsComeFromRangesAlone_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"End", "wheel", "scroll bar", "Page Down", "Home then End", "scroll bar from the first, then select"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

// Whatever brings the view to the end with the last item current, the same items have rows:
// those in view, a screenful either side, the current one; and they are the list's accessible
// children, in list order.
void TestItemParts::rowsComeFromRangesAlone()
{
    QFETCH(QString, how);
    TTemplatedList fixture(349, 60);
    TListBox &list = fixture.List;
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    const int last = list.Count() - 1;
    QScrollBar *bar = list.verticalScrollBar();
    if (how == QLatin1String("End")) {
        QTest::keyClick(&list, Qt::Key_End);
    } else if (how == QLatin1String("wheel")) {
        list.SetItemIndex(last);
        Wheel(list, 200);
    } else if (how == QLatin1String("scroll bar")) {
        list.SetItemIndex(last);
        bar->setValue(bar->maximum());
    } else if (how == QLatin1String("scroll bar from the first, then select")) {
        // The first item, current, keeps its row out of view until another one is current.
        QTest::keyClick(&list, Qt::Key_Home);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QVERIFY(fixture.Item(0)->Row());
        list.SetItemIndex(last);
    } else if (how == QLatin1String("Page Down")) {
        for (int i = 0; i < 40 && list.ItemIndex() != last; ++i)
            QTest::keyClick(&list, Qt::Key_PageDown);
    } else {
        QTest::keyClick(&list, Qt::Key_Home);
        QTest::keyClick(&list, Qt::Key_End);
    }
    QCoreApplication::processEvents();
    QCOMPARE(list.ItemIndex(), last);
    QCOMPARE(bar->value(), bar->maximum());

    const int height = list.viewport()->height();
    TItemSet expected;
    for (int i = 0; i < list.Count(); ++i) {
        const int top = i * ItemGeometry::kHeight;
        if (top + ItemGeometry::kHeight > bar->value() - height && top < bar->value() + 2 * height)
            expected.insert(list.ItemByIndex(i));
    }
    QCOMPARE(ItemsWithRows(list), expected);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(iface);
    const std::vector<TListBoxRow *> rows = list.RealizedRows();
    QCOMPARE(iface->childCount(), int(rows.size()));
    for (int i = 0; i < iface->childCount(); ++i)
        QCOMPARE(iface->child(i)->object(), rows[size_t(i)]);
}

void TestItemParts::keyboardPlaceOutlivesScrolling_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("wheel") << "wheel";
    QTest::newRow("scroll bar") << "scroll bar";
}

// Home, Right x3 puts the keyboard on the folder; the current item scrolled out and back, the
// keyboard is still there, and Space reports the folder.
void TestItemParts::keyboardPlaceOutlivesScrolling()
{
    QFETCH(QString, how);
    auto form = std::make_unique<TForm2>();
    QVERIFY(ShowWithItems(form.get(), 20));
    TListBox *list = form->ListBox1;
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Right);
    TListBoxItem *first = list->ItemByIndex(0);
    TControl *folder = PartOf(first, kFolderPart);
    QCOMPARE(list->FocusedPart(), folder);

    if (how == QLatin1String("wheel")) {
        Wheel(*list, 6);
        QVERIFY(!IsShown(first));
        Wheel(*list, -6);
    } else {
        QScrollBar *bar = list->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QVERIFY(!IsShown(first));
        bar->setValue(0);
    }
    QCoreApplication::processEvents();
    QCOMPARE(list->FocusedPart(), folder);
    QCOMPARE(first->Row()->Look().FocusedPart.data(), folder);

    TMessageRecorder messages;
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("Hello World... TImage -> ") + folder->Name()});
}

// An item added on screen the window's way (its list first, then its template) builds its
// parts once, on a row made for it or on a spare one (which builds none).
void TestItemParts::rowForAnItemBuildsItsPartsOnce()
{
    TTemplatedList fixture(349, 1);
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.List));
    {
        TPartsMade made;
        fixture.AddItem();
        QCOMPARE(made.Count, 4);
    }
    // The second item's row goes spare, and the next item takes it.
    fixture.List.RemoveObject(fixture.Item(1));
    QCoreApplication::processEvents();
    TPartsMade made;
    TListBoxItem *item = fixture.AddItem();
    QCOMPARE(made.Count, 0);
    QCOMPARE(PartOf<TLabel>(item, kNamePart)->Text(), QStringLiteral("MyLBitem2"));
    QCOMPARE(PartOf<TLabel>(item, kLabelPart)->Text(), QStringLiteral("Click me!"));
}

// A row that showed the selected item, bound to another, shows no selection.
void TestItemParts::reusedRowShowsSelectionOnlyForTheSelectedItem()
{
    TTemplatedList fixture(349, 3);
    TListBox &list = fixture.List;
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.SetItemIndex(1);
    TListBoxRow *row = fixture.Item(1)->Row();
    QVERIFY(row->Look().Selected);
    list.RemoveObject(fixture.Item(1));
    QCoreApplication::processEvents();
    TListBoxItem *added = fixture.AddItem();
    QCOMPARE(added->Row(), row);
    QCoreApplication::processEvents();
    QVERIFY(!row->Look().Selected);
    const QImage picture = row->grab().toImage();
    QVERIFY(picture.pixelColor(1, picture.height() / 2) != QColor(204, 232, 255));
}

// Rows just out of view stay: a wheel notch down and back binds no row and shows none again.
void TestItemParts::wheelBackBuildsAndShowsNoRow()
{
    // The pointer elsewhere: the row under it is hidden as it leaves the view.
    QCursor::setPos(2000, 2000);
    TTemplatedList fixture(349, 60);
    TListBox &list = fixture.List;
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.verticalScrollBar()->setValue(2000);
    QCoreApplication::processEvents();
    const std::vector<TListBoxRow *> before = list.RealizedRows();
    std::map<const TListBoxRow *, const TListBoxItem *> shows;
    for (const TListBoxRow *row : before)
        shows[row] = row->Item();
    Wheel(list, 1);
    QCoreApplication::processEvents();
    int shown = 0;
    struct TShowCounter : QObject {
        int *Count;
        explicit TShowCounter(int *count) : Count(count) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                ++*Count;
            return false;
        }
    } counter(&shown);
    for (TListBoxRow *row : list.RealizedRows())
        row->installEventFilter(&counter);
    Wheel(list, -1);
    QCoreApplication::processEvents();
    QCOMPARE(shown, 0);
    QCOMPARE(list.RealizedRows(), before);
    for (const TListBoxRow *row : before)
        QCOMPARE(row->Item(), shows[row]);
}

// An item that changes while it has no row shows the change when it comes back; one that does
// not gets back the row that showed it last, kept spare, showing it as it was.
void TestItemParts::itemChangedWithoutRowShowsTheChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("nothing") << "nothing";
    QTest::newRow("style data") << "style data";
    QTest::newRow("name") << "name";
    QTest::newRow("template again") << "template again";
}

void TestItemParts::itemChangedWithoutRowShowsTheChange()
{
    QFETCH(QString, change);
    QCursor::setPos(2000, 2000);
    TTemplatedList fixture(349, 60);
    TListBox &list = fixture.List;
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    TListBoxItem *item = fixture.Item(1);
    PartOf(item, kDiskettePart)->SetHint(QStringLiteral("own"));
    QCoreApplication::processEvents();
    const TListBoxRow *before = item->Row();
    QVERIFY(before);
    int notches = 0;
    while (item->Row() && notches < 20) {
        Wheel(list, 1);
        QCoreApplication::processEvents();
        ++notches;
    }
    QVERIFY(!item->Row());
    if (change == QLatin1String("style data"))
        item->SetStylesData(QStringLiteral("LbBetweenDiskAndFolder"), QStringLiteral("changed"));
    else if (change == QLatin1String("name"))
        item->SetName(QStringLiteral("changed"));
    else if (change == QLatin1String("template again"))
        item->NeedStyleLookup();
    Wheel(list, -notches);
    QCoreApplication::processEvents();
    QVERIFY(IsShown(item));
    // Unchanged, it gets back the row that showed it last, kept spare.
    if (change == QLatin1String("nothing"))
        QVERIFY2(item->Row() == before, "the row that showed the item last is bound to it again");
    const auto *label = qobject_cast<TLabel *>(PartOf(item, kLabelPart));
    QVERIFY(label);
    QCOMPARE(label->Text(), change == QLatin1String("style data") ? QStringLiteral("changed") : QStringLiteral("Click me!"));
    QCOMPARE(item->Row()->objectName(), item->Name());
    QCOMPARE(PartOf(item, kDiskettePart)->Hint(), change == QLatin1String("template again") ? QString() : QStringLiteral("own"));
}

// A press on the part of a row that the view shows only in part brings the whole row in,
// once the double-click time has passed (tst_presses: what moves under the pointer meanwhile).
void TestItemParts::clickOnPartlyVisibleRowScrollsItIn()
{
    TTemplatedList fixture(349, 20);
    TListBox &list = fixture.List;
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.verticalScrollBar()->setValue(50);
    QCoreApplication::processEvents();
    // Row 0 shows its lower half only: its name band is out of view, the strip below it in.
    const QPoint inStrip(ItemGeometry::kMarginX + ItemGeometry::kPictureWidth + 20, 20);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, inStrip);
    QCOMPARE(list.ItemIndex(), 0);
    QTRY_COMPARE(list.verticalScrollBar()->value(), 0);
}

// The current item's focus mark lies inside its row's fill: the row's first and last lines
// of pixels are the fill, the mark is right inside them.
void TestItemParts::focusMarkLiesInsideTheFill()
{
    TTemplatedList fixture(349, 3);
    TListBox &list = fixture.List;
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    QTRY_VERIFY(list.hasFocus());
    list.SetItemIndex(1);
    QCoreApplication::processEvents();
    TListBoxRow *row = fixture.Item(1)->Row();
    const QImage picture = row->grab().toImage();
    const QColor fill(204, 232, 255);
    const QColor mark(0, 84, 153);
    const int x = picture.width() / 2;
    const int bottom = picture.height() - 1;
    QCOMPARE(picture.pixelColor(x, 0), fill);
    QCOMPARE(picture.pixelColor(x, bottom), fill);
    QCOMPARE(picture.pixelColor(0, picture.height() / 2 + 20), fill);
    QCOMPARE(picture.pixelColor(x, 2), mark);
    QCOMPARE(picture.pixelColor(x, bottom - 2), mark);
}

// An item is named by its text, else by its template's caption (the name band, whatever order
// its style data were given in), else by its name.
void TestItemParts::accessibleNameFollowsTheCaption()
{
    TTemplatedList fixture(349, 0);
    TListBox &list = fixture.List;
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto add = [&](const QString &name, bool templated) {
        auto *item = new TListBoxItem(&list);
        item->SetName(name);
        item->SetParent(&list);
        item->SetHeight(ItemGeometry::kHeight);
        if (templated) {
            item->SetStyleLookup(kTemplateName);
            item->SetStylesData(kLabelPart, QStringLiteral("Click me!"));
            item->SetStylesData(kNamePart, name);
        }
        return item;
    };
    TListBoxItem *swapped = add(QStringLiteral("MyLBitem1"), true);
    TListBoxItem *plain = add(QStringLiteral("Plain"), false);
    TListBoxItem *texted = add(QStringLiteral("Texted"), true);
    texted->SetText(QStringLiteral("own text"));
    auto nameOf = [](const TListBoxItem *item) {
        return QAccessible::queryAccessibleInterface(RowOf(item))->text(QAccessible::Name);
    };
    QCOMPARE(nameOf(swapped), QStringLiteral("MyLBitem1"));
    QCOMPARE(nameOf(plain), QStringLiteral("Plain"));
    QCOMPARE(nameOf(texted), QStringLiteral("own text"));
}

QTEST_MAIN(TestItemParts)
// The properties looked up once per class answer for the class asked about, in any order:
// a label's and a picture's own properties share indexes.
void TestItemParts::propertyLookupsAnswerPerClass()
{
    const QMetaObject *label = &TLabel::staticMetaObject;
    const QMetaObject *image = &TImage::staticMetaObject;
    for (int round = 0; round < 2; ++round)
        for (const QMetaObject *meta : {label, image, label}) {
            for (int i = 0; i < meta->propertyCount(); ++i)
                QCOMPARE(QByteArray(CachedProperty(meta, i).name()), QByteArray(meta->property(i).name()));
            for (const char *name : {"Text", "WrapMode", "Hint", "MultiResBitmap"})
                QCOMPARE(CachedPropertyIndex(meta, name), meta->indexOfProperty(name));
        }
}

#include "tst_item_parts.moc"
