#pragma once

#include <QPixmap>

class QListWidget;
class QWidget;

// How the same list is usually written with stock Qt: a QListWidget whose rows get an item
// widget (name label on top; diskette, middle label and folder below, in box layouts).
// setItemWidget into a shown list relayouts every row, so appending grows with the list.
class TPeerList
{
public:
    // The list fills window, which owns it.
    explicit TPeerList(QWidget *window);

    void AddItem();
    int Count() const;

private:
    QListWidget *FList;
    QPixmap FDiskette;
    QPixmap FFolder;
    qint64 FItemSerial = 0;
    qint64 FLabelSerial = 0;
    qint64 FImageSerial = 0;
};
