#pragma once

// Helpers shared by the template tests: the real template and fixture style books.
#include "TStyleBook.h"
#include "TStylePool.h"
#include "TStyleReader.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <functional>

inline const QString kRealStyleBook = QStringLiteral(":/templates/StyleBook1.style.json");
inline const QString kTemplateName = QStringLiteral("MyLB_CustomStyle");

inline QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

inline QString FixturePath(const QString &name)
{
    return QStringLiteral(TEMPLATE_FIXTURES_DIR "/") + name;
}

// The first resource of the first entry of a style book file; fails hard if the data is bad,
// since every test using it depends on it.
inline TStyleResource LoadFirstResource(const QString &path, const QString &baseDir)
{
    const TStyleLoadResult result = LoadStyleBookData(ReadFileBytes(path), path, baseDir);
    if (!result.Errors.isEmpty() || result.Entries.isEmpty() || result.Entries.first().ResourceOrder.isEmpty())
        qFatal("style book %s did not load: %s", qPrintable(path), qPrintable(result.Errors.join(QLatin1Char('\n'))));
    const TStyleEntry &entry = result.Entries.first();
    return entry.Resources.value(entry.ResourceOrder.first());
}

// Depth-first search for a node by style name (animations included).
inline const TStyleNodeDesc *FindNode(const TStyleNodeDesc &node, const QString &styleName)
{
    if (node.StyleName == styleName)
        return &node;
    for (const auto &child : node.Children)
        if (const TStyleNodeDesc *found = FindNode(*child, styleName))
            return found;
    return nullptr;
}

// Top-level widgets still shown, boxes included; a test must leave none behind.
inline QWidgetList VisibleTopLevels()
{
    QWidgetList shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown << widget;
    return shown;
}
