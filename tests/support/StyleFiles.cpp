/*
 * Reads style books and fixtures for tests and searches their node trees. A file that cannot be
 * read or a book that does not load ends the program through qFatal, so callers have no error to
 * check.
 */
#include "StyleFiles.h"

#include "TStyleReader.h"

#include <QFile>
#include <QtGlobal>

const QString kRealStyleBook = QStringLiteral(":/templates/StyleBook1.style.json");
const QString kTemplateName = QStringLiteral("MyLB_CustomStyle");

QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QString FixturePath(const QString &name)
{
    return QStringLiteral(TEMPLATE_FIXTURES_DIR "/") + name;
}

QString TemplateSourcePath(const QString &name)
{
    const QString folder = QStringLiteral(TEMPLATE_SOURCE_DIR);
    // An empty name gives the folder itself, without a trailing slash.
    return name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
}

TStyleResource LoadFirstResource(const QString &path, const QString &baseDir)
{
    const TStyleLoadResult result = LoadStyleBookData(ReadFileBytes(path), path, baseDir);
    // The emptiness checks run left to right, so each first() is called on a list known to hold
    // something.
    if (!result.Errors.isEmpty() || result.Entries.isEmpty() || result.Entries.first().ResourceOrder.isEmpty())
        qFatal("style book %s did not load: %s", qPrintable(path), qPrintable(result.Errors.join(QLatin1Char('\n'))));
    const TStyleEntry &entry = result.Entries.first();
    return entry.Resources.value(entry.ResourceOrder.first());
}

// Depth first, a node before its children, so the earliest match wins when names repeat. The
// pointer points into the caller's tree.
const TStyleNodeDesc *FindNode(const TStyleNodeDesc &node, const QString &styleName)
{
    if (node.StyleName == styleName)
        return &node;
    for (const auto &child : node.Children)
        if (const TStyleNodeDesc *found = FindNode(*child, styleName))
            return found;
    return nullptr;
}
