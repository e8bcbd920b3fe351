#pragma once

// The style files tests read: the real template (compiled in, or from the source tree) and the
// small style books under tests/template/fixtures.

#include "TStyleModel.h"

#include <QByteArray>
#include <QString>

// The real template's file and name (StyleFiles.cpp).
extern const QString kRealStyleBook;
extern const QString kTemplateName;

// The file's bytes; fails hard when it cannot be read, since the test depends on it.
QByteArray ReadFileBytes(const QString &path);

// A file of the fixture folder, and one of the template's folder in the source tree (the
// folder itself for no name).
QString FixturePath(const QString &name);
QString TemplateSourcePath(const QString &name = QString());

// The first resource of the first entry of a style book file; fails hard if the data is bad.
TStyleResource LoadFirstResource(const QString &path, const QString &baseDir);

// Depth-first search for a node by style name (animations included).
const TStyleNodeDesc *FindNode(const TStyleNodeDesc &node, const QString &styleName);
