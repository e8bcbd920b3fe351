#pragma once

// The main window's side of the test helpers: what its status lines say, the style names of
// the parts it wires, and showing it with items. The only support header that needs Unit2.h;
// the framework's own tests do without it.

#include "Unit2.h"
#include "Windows.h"

#include <QString>
#include <QTest>

inline const QString kNamePart = QStringLiteral("LbTextOnTop");
inline const QString kLabelPart = QStringLiteral("LbBetweenDiskAndFolder");
inline const QString kDiskettePart = QStringLiteral("ImgDiskette");
inline const QString kFolderPart = QStringLiteral("ImgFolder");

inline QString CountLine(qsizetype count)
{
    return QStringLiteral("ListBox Item(s): ") + QString::number(count);
}

inline QString SelectionLine(int index)
{
    return QStringLiteral("It was clicked some ListBox Item... ") + QString::number(index);
}

// Shows the window, makes it active and clicks the add button clicks times (two items each).
inline bool ShowWithItems(TForm2 *form, int clicks)
{
    if (!ShowAndActivate(form))
        return false;
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    return form->ListBox1->Count() == 2 * clicks;
}
