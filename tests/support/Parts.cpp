/*
 * The style names tests pass to PartOf to find an item's parts.
 */
#include "Parts.h"

const QString kNamePart = QStringLiteral("LbTextOnTop");
const QString kLabelPart = QStringLiteral("LbBetweenDiskAndFolder");
const QString kDiskettePart = QStringLiteral("ImgDiskette");
const QString kFolderPart = QStringLiteral("ImgFolder");
