#pragma once

#include "TStyleModel.h"

#include <QByteArray>
#include <QString>

// Reads style book data (JSON, described in templates/README.md). Pictures are read from
// baseDir, by plain file name only. Never throws; bad data ends up in Errors, one message per
// skipped resource, naming fileName and the node's path.
TStyleLoadResult LoadStyleBookData(const QByteArray &data, const QString &fileName, const QString &baseDir);
