#pragma once

// The main window's side of the test helpers: what its status lines say and showing it with
// items. The only support header that needs Unit2.h; the framework's own tests do without it.

#include "Unit2.h"
#include "Parts.h"
#include "Windows.h"

#include <QCoreApplication>
#include <QString>
#include <QTest>

inline QString CountLine(qsizetype count)
{
    return QStringLiteral("ListBox Item(s): ") + QString::number(count);
}

inline QString SelectionLine(int index)
{
    return QStringLiteral("It was clicked some ListBox Item... ") + QString::number(index);
}

// Adds items to the list by clicks on the add button (two a click, so items is even), each
// click followed by a pass of the event loop as a user's would be. True when the list then
// holds what it held before plus items. The benchmark fills its windows with it too.
inline bool AddItemsByClicks(TForm2 *form, int items)
{
    const int expected = form->ListBox1->Count() + items;
    for (int i = 0; i < items / 2; ++i) {
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    return items % 2 == 0 && form->ListBox1->Count() == expected;
}

// Shows the window, makes it active and adds items by clicks on the add button.
inline bool ShowWithItems(TForm2 *form, int items)
{
    return ShowAndActivate(form) && AddItemsByClicks(form, items);
}
