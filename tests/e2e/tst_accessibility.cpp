// What assistive technology sees of the main window and what it can do with it, checked
// through Qt's accessibility interfaces on the offscreen platform.

#include "Accessibility.h"
#include "Form2Driver.h"
#include "MessageBoxes.h"
#include "Parts.h"
#include "Windows.h"
#include "TDialogs.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TListBoxRow.h"
#include "Unit2.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

QAccessibleInterface *InterfaceOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QStringList ActionsOf(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

// The child of parent whose object has that style name: found through the interface, so a
// part that is not offered as a child is not found.
QAccessibleInterface *ChildWithStyleName(QAccessibleInterface *parent, const QString &styleName)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (auto *control = qobject_cast<TControl *>(parent->child(i)->object()); control && control->StyleName() == styleName)
            return parent->child(i);
    return nullptr;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A plain QApplication: the framework's accessibility is installed by hand, as
    // TApplication does it.
    void initTestCase() { InstallFrameworkAccessibility(); }
    void init();
    void cleanup();

    void rolesNamesAndActions_data();
    void rolesNamesAndActions();
    void imageNameFallbacks_data();
    void imageNameFallbacks();
    void treeHoldsTheRealizedRowsInListOrder();
    void shortListExposesEveryItem();
    void shortListOfPlainItemsExposesEveryItem();
    void pressOnItemSelectsItAndScrollsItIntoView();
    void pressOnPartReportsLikeAPointerClick_data();
    void pressOnPartReportsLikeAPointerClick();
    void focusFollowsTheCurrentItem();
    void partsInReadingOrder();

private:
    std::unique_ptr<TForm2> FForm;
};

void TestAccessibility::init()
{
    FForm = std::make_unique<TForm2>();
}

void TestAccessibility::cleanup()
{
    FForm.reset();
    QTRY_VERIFY(VisibleTopLevels().isEmpty());
}

void TestAccessibility::rolesNamesAndActions_data()
{
    // Where: a field of the window, or "item" / "item/<style name>" for the first item and
    // its parts. "$item" in a name stands for the first item's name.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("actions");

    const QStringList none;
    const QStringList press{QAccessibleActionInterface::pressAction()};
    const QStringList pressAndFocus{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
    const QString labelHint = QStringLiteral("Please, click me im a label");
    const QString imageHint = QStringLiteral("Please, click me im a image");

    QTest::newRow("window") << "Form2" << QAccessible::Window << "Form2" << "" << none;
    QTest::newRow("header") << "Panel1" << QAccessible::Pane << "" << "" << none;
    QTest::newRow("caption") << "Label1" << QAccessible::StaticText << "My ListBox items" << "" << none;
    QTest::newRow("count line") << "Label2" << QAccessible::StaticText << "ListBox Item(s): 2" << "" << none;
    QTest::newRow("selection line") << "Label3" << QAccessible::StaticText << "nothing selected" << "" << none;
    // A caption set smaller than its font, as both are at the default size, has its whole text
    // as its hint, which is the button's description.
    QTest::newRow("add button") << "Button1" << QAccessible::PushButton << "Btn_Add_Items" << "Btn_Add_Items" << pressAndFocus;
    QTest::newRow("remove button") << "Btn_Remove_Item" << QAccessible::PushButton << "Btn_Remove_Item" << "Btn_Remove_Item" << pressAndFocus;
    // A list whose items all have rows is counted by a reader: its description is its hint.
    QTest::newRow("list, named by its caption") << "ListBox1" << QAccessible::List << "My ListBox items"
                          << "This will be the TIP for ListBox at general..." << QStringList{QAccessibleActionInterface::setFocusAction()};
    QTest::newRow("item, with its place") << "item" << QAccessible::ListItem << "$item" << "item 1 of 2" << press;
    QTest::newRow("name band, not wired") << "item/LbTextOnTop" << QAccessible::StaticText << "$item" << "" << none;
    QTest::newRow("middle label, a button once wired") << "item/LbBetweenDiskAndFolder" << QAccessible::Button << "Click me!" << labelHint << press;
    QTest::newRow("diskette") << "item/ImgDiskette" << QAccessible::Graphic << "Diskette" << imageHint << press;
    QTest::newRow("folder") << "item/ImgFolder" << QAccessible::Graphic << "Folder" << imageHint << press;
}

void TestAccessibility::rolesNamesAndActions()
{
    QFETCH(QString, where);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QStringList, actions);

    QVERIFY(ShowWithItems(FForm.get(), 2));
    TListBoxItem *item = FForm->ListBox1->ItemByIndex(0);
    QAccessibleInterface *iface = nullptr;
    if (where == QLatin1String("Form2"))
        iface = InterfaceOf(FForm.get());
    else if (where == QLatin1String("item"))
        iface = InterfaceOf(RowOf(item));
    else if (where.startsWith(QLatin1String("item/")))
        iface = ChildWithStyleName(InterfaceOf(RowOf(item)), where.mid(5));
    else
        iface = InterfaceOf(FForm->findChild<QWidget *>(where));
    QVERIFY2(iface, qPrintable(where));

    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), QString(name).replace(QLatin1String("$item"), item->Name()));
    QCOMPARE(iface->text(QAccessible::Description), description);
    QCOMPARE(ActionsOf(iface), actions);
}

void TestAccessibility::imageNameFallbacks_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("componentName");
    QTest::addColumn<QString>("expected");

    QTest::newRow("style name, prefix dropped") << kDiskettePart << "" << "Img_1" << "Diskette";
    QTest::newRow("words of the style name") << "ImgOpenFolder" << "" << "" << "Open folder";
    QTest::newRow("no prefix to drop") << "Imgur" << "" << "" << "Imgur";
    QTest::newRow("accessible name wins") << kFolderPart << "Open the folder" << "" << "Open the folder";
    QTest::newRow("no style name: component name") << "" << "" << "Image1" << "Image1";
}

void TestAccessibility::imageNameFallbacks()
{
    QFETCH(QString, styleName);
    QFETCH(QString, accessibleName);
    QFETCH(QString, componentName);
    QFETCH(QString, expected);

    TImage image(FForm.get());
    image.SetStyleName(styleName);
    image.SetName(componentName);
    image.setAccessibleName(accessibleName);
    QAccessibleInterface *iface = InterfaceOf(&image);
    QCOMPARE(iface->role(), QAccessible::Graphic);
    QCOMPARE(iface->text(QAccessible::Name), expected);
}

void TestAccessibility::treeHoldsTheRealizedRowsInListOrder()
{
    // Twenty items 100 high in a list 311 high: most of them are out of view, and no widget or
    // accessible object stands for them; the list's description tells how many there are, and
    // each row's where its item is, as a reader speaks them.
    QVERIFY(ShowWithItems(FForm.get(), 20));
    TListBox *list = FForm->ListBox1;
    QAccessibleInterface *listIface = InterfaceOf(list);
    QCOMPARE(listIface->text(QAccessible::Description), QStringLiteral("20 items. ") + list->Hint());

    // The children: the rows in list order, every item on screen and the current one among
    // them, and no more than a screenful on either side of the view.
    auto checkRows = [&](const QVector<int> &expected) {
        QVector<int> indexes;
        for (int i = 0; i < listIface->childCount(); ++i) {
            QAccessibleInterface *child = listIface->child(i);
            auto *row = qobject_cast<TListBoxRow *>(child->object());
            QVERIFY(row && row->Item());
            indexes << row->Item()->Index();
            QCOMPARE(child->parent(), listIface);
            QCOMPARE(listIface->indexOfChild(child), i);
            QCOMPARE(child->text(QAccessible::Name), row->Item()->Name());
            QCOMPARE(child->text(QAccessible::Description),
                     QStringLiteral("item %1 of %2").arg(row->Item()->Index() + 1).arg(list->Count()));
            const bool shown = IsShown(row->Item());
            QCOMPARE(child->state().offscreen, !shown);
            QCOMPARE(child->rect().isEmpty(), !shown);
            const QPoint seen = (child->rect() & listIface->rect()).center();
            if (shown)
                QCOMPARE(listIface->childAt(seen.x(), seen.y()), child);
        }
        const QString seen = [&] { QStringList l; for (int i : indexes) l << QString::number(i); return l.join(QLatin1Char(' ')); }();
        QVERIFY2(std::is_sorted(indexes.begin(), indexes.end()), qPrintable(seen));
        for (int index : expected)
            QVERIFY2(indexes.contains(index), qPrintable(seen));
        QVERIFY2(indexes.size() <= 3 * list->ItemsOnScreen().size() + 1, qPrintable(seen));
    };
    checkRows({0, 1, 2, 3});
    if (QTest::currentTestFailed())
        return;

    // The whole tree: every child names its parent back, and no bare widget shows.
    int listItems = 0;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            QVERIFY(child);
            QVERIFY2(qstrcmp(child->object()->metaObject()->className(), "QWidget") != 0,
                     qPrintable(child->object()->objectName()));
            QCOMPARE(child->parent(), node);
            QCOMPARE(node->indexOfChild(child), i);
            if (child->role() == QAccessible::ListItem)
                ++listItems;
            walk(child);
            if (QTest::currentTestFailed())
                return;
        }
    };
    walk(InterfaceOf(FForm.get()));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(listItems, listIface->childCount());

    // The current item off screen stays in the tree (the keyboard and its Focus event reach
    // it); the rows that left the view go once the event pass is done.
    list->SetItemIndex(1);
    list->ScrollToItem(9);
    Settle();
    checkRows({1, 6, 7, 8, 9});
    if (QTest::currentTestFailed())
        return;

    // Taking an item out closes the gap, and no row stands for it any more; the numbers are
    // right at once, for the rows below it too (the current item's among them).
    list->ScrollToItem(0);
    Settle();
    QAccessibleInterface *third = InterfaceOf(list->ItemByIndex(2)->Row());
    TListBoxItem *removed = list->ItemByIndex(1);
    list->RemoveObject(removed);
    QVERIFY(!removed->Row());
    for (int i = 0; i < listIface->childCount(); ++i)
        QVERIFY(listIface->child(i)->text(QAccessible::Name) != removed->Name());
    QCOMPARE(third->text(QAccessible::Description), QStringLiteral("item 2 of 19"));
    QCOMPARE(listIface->text(QAccessible::Description), QStringLiteral("19 items. ") + list->Hint());
    Settle();
    checkRows({0, 1, 2, 3});
    // Adding counts at once as well.
    QVERIFY(AddItemsByClicks(FForm.get(), 2));
    QCOMPARE(third->text(QAccessible::Description), QStringLiteral("item 2 of 21"));
    QCOMPARE(listIface->text(QAccessible::Description), QStringLiteral("21 items. ") + list->Hint());
}

void TestAccessibility::shortListExposesEveryItem()
{
    // Up to TListBox::kAllRowsUpTo items every item is a child, wherever the view is, so that
    // a reader's own count and places are right: the list's description is its hint alone.
    // Past it only the rows near the view are, and the description tells the length; removals
    // back to it make every item a child again.
    constexpr int all = TListBox::kAllRowsUpTo;
    TListBox *list = FForm->ListBox1;
    QAccessibleInterface *listIface = InterfaceOf(list);
    auto checkEvery = [&](const char *when) {
        QVERIFY2(listIface->childCount() == list->Count(), when);
        for (int i = 0; i < list->Count(); ++i) {
            QAccessibleInterface *child = listIface->child(i);
            QVERIFY2(child && child->object() == list->ItemByIndex(i)->Row(), when);
            QCOMPARE(listIface->indexOfChild(child), i);
            QCOMPARE(child->text(QAccessible::Description), QStringLiteral("item %1 of %2").arg(i + 1).arg(list->Count()));
        }
        QCOMPARE(listIface->text(QAccessible::Description), list->Hint());
    };
    QVERIFY(ShowWithItems(FForm.get(), all));
    Settle();
    checkEvery("filled to the limit, at the top");
    list->MakeCurrent(all - 1);
    Settle();
    checkEvery("at the bottom");

    QVERIFY(AddItemsByClicks(FForm.get(), 2));
    Settle();
    QVERIFY(listIface->childCount() < list->Count());
    QCOMPARE(listIface->text(QAccessible::Description), QStringLiteral("%1 items. ").arg(all + 2) + list->Hint());

    // The last two go: the rows dropped at the top, away from the view, come back.
    list->RemoveObject(list->ItemByIndex(all + 1));
    list->RemoveObject(list->ItemByIndex(all));
    Settle();
    checkEvery("after two removals");
}

void TestAccessibility::shortListOfPlainItemsExposesEveryItem()
{
    // Items nobody asks the parts of (the window's own look up theirs as they come): each has
    // a row from its add on, also far below the view.
    TListBox list;
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto add = [&list] {
        auto *item = new TListBoxItem(&list);
        // Its height first: it comes in far below the view, where a long list makes no row.
        item->SetHeight(100);
        item->SetParent(&list);
    };
    // The scroll bar comes with the first items, and its layout passes over every row: the
    // last two come after it.
    for (int i = 0; i < TListBox::kAllRowsUpTo - 2; ++i)
        add();
    Settle();
    add();
    add();
    Settle();
    QAccessibleInterface *listIface = InterfaceOf(&list);
    QCOMPARE(listIface->childCount(), TListBox::kAllRowsUpTo);
    QCOMPARE(listIface->child(TListBox::kAllRowsUpTo - 1)->object(), list.ItemByIndex(TListBox::kAllRowsUpTo - 1)->Row());
}

void TestAccessibility::pressOnItemSelectsItAndScrollsItIntoView()
{
    QVERIFY(ShowWithItems(FForm.get(), 10));
    TListBox *list = FForm->ListBox1;
    QSignalSpy changes(list, &TListBox::OnChange);
    QAccessibleInterface *first = InterfaceOf(RowOf(list->ItemByIndex(0)));
    QAccessibleInterface *last = InterfaceOf(RowOf(list->ItemByIndex(9)));
    QVERIFY(first->state().selectable && !first->state().selected);
    QVERIFY(!IsShown(list->ItemByIndex(9)));

    last->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Settle(); // the rows that left the view go
    first = InterfaceOf(RowOf(list->ItemByIndex(0)));
    QCOMPARE(list->ItemIndex(), 9);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(FForm->Label3->Text(), QStringLiteral("It was clicked some ListBox Item... 9"));
    QVERIFY(IsShown(list->ItemByIndex(9)));
    QVERIFY(last->state().selected && !last->state().offscreen);

    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(list->ItemIndex(), 0);
    QCOMPARE(changes.count(), 2);
    QVERIFY(first->state().selected && !last->state().selected);
    QVERIFY(IsShown(list->ItemByIndex(0)));
}

void TestAccessibility::pressOnPartReportsLikeAPointerClick_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<QString>("className");
    QTest::newRow("middle label") << kLabelPart << "TLabel";
    QTest::newRow("diskette") << kDiskettePart << "TImage";
    QTest::newRow("folder") << kFolderPart << "TImage";
}

void TestAccessibility::pressOnPartReportsLikeAPointerClick()
{
    QFETCH(QString, styleName);
    QFETCH(QString, className);

    QVERIFY(ShowWithItems(FForm.get(), 2));
    TListBoxItem *item = FForm->ListBox1->ItemByIndex(1);
    auto *part = PartOf(item, styleName);
    QVERIFY(part);
    TMessageRecorder messages;
    const QStringList &reports = messages.Texts;

    ClickCentreThroughWindow(part);
    QCOMPARE(reports, QStringList{QStringLiteral("Hello World... ") + className + QStringLiteral(" -> ") + part->Name()});

    QAccessibleInterface *iface = ChildWithStyleName(InterfaceOf(RowOf(item)), styleName);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(reports.size(), 2);
    QCOMPARE(reports.at(1), reports.at(0));
    // The part takes the press itself, as it takes the click.
    QCOMPARE(FForm->ListBox1->ItemIndex(), -1);
}

void TestAccessibility::focusFollowsTheCurrentItem()
{
    // Change events need an active bridge, which the offscreen platform has not (the end-to-end
    // run hears them); what a reader asks for on such an event is checked here.
    QVERIFY(ShowWithItems(FForm.get(), 2));
    FForm->ListBox1->setFocus();
    QTRY_VERIFY(FForm->ListBox1->hasFocus());
    QAccessibleInterface *listIface = InterfaceOf(FForm->ListBox1);
    QAccessibleInterface *first = InterfaceOf(RowOf(FForm->ListBox1->ItemByIndex(0)));
    QAccessibleInterface *second = InterfaceOf(RowOf(FForm->ListBox1->ItemByIndex(1)));
    QCOMPARE(listIface->focusChild(), listIface);

    QTest::keyClick(FForm->ListBox1, Qt::Key_Down);
    QCOMPARE(listIface->focusChild(), first);
    QVERIFY(first->state().focused && !second->state().focused);

    QTest::keyClick(FForm->ListBox1, Qt::Key_Down);
    QCOMPARE(listIface->focusChild(), second);
    QVERIFY(!first->state().focused && second->state().focused);

    // The list's keyboard cursor on a part makes the part the focused child.
    QTest::keyClick(FForm->ListBox1, Qt::Key_Right);
    QAccessibleInterface *diskette = ChildWithStyleName(second, kDiskettePart);
    QCOMPARE(listIface->focusChild(), diskette);
    QVERIFY(diskette->state().focusable && diskette->state().focused);
    QVERIFY(!second->state().focused && second->state().selected);
    QTest::keyClick(FForm->ListBox1, Qt::Key_Left);
    QCOMPARE(listIface->focusChild(), second);
    QVERIFY(!diskette->state().focused && second->state().focused);

    FForm->Button1->setFocus();
    QTRY_VERIFY(FForm->Button1->hasFocus());
    QVERIFY(!second->state().focused && second->state().selected);
}

void TestAccessibility::partsInReadingOrder()
{
    // On screen: the name band on top, then diskette, "Click me!" and folder from the left; an
    // item out of view (never placed) is read in the same order.
    QVERIFY(ShowWithItems(FForm.get(), 10));
    for (int index : {0, 9}) {
        TListBoxItem *item = FForm->ListBox1->ItemByIndex(index);
        QCOMPARE(IsShown(item), index == 0);
        QAccessibleInterface *iface = InterfaceOf(RowOf(item));
        QStringList names;
        for (int i = 0; i < iface->childCount(); ++i)
            names << iface->child(i)->text(QAccessible::Name);
        QCOMPARE(names, (QStringList{item->Name(), "Diskette", "Click me!", "Folder"}));
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
