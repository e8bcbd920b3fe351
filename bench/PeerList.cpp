/*
 * Fills a QListWidget with rows whose content is a small tree of labels arranged by box layouts.
 * AddItem creates the row first, builds a parentless widget with its name line and picture strip,
 * and finally hands that widget to the list. The serials only grow and serve for object names,
 * while the count is read from the list itself.
 */
#include "PeerList.h"

#include "Parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TPeerList::TPeerList(QWidget *window)
    : FList(new QListWidget(window))
    , FDiskette(QStringLiteral(":/templates/save_diskette_floppy_disk.png"))
    , FFolder(QStringLiteral(":/templates/folder.png"))
{
    auto *layout = new QVBoxLayout(window);
    // The top 105 pixels stay free of the list; in a window 416 high that leaves it 311.
    layout->setContentsMargins(0, 105, 0, 0);
    layout->addWidget(FList);
}

int TPeerList::Count() const
{
    return FList->count();
}

void TPeerList::AddItem()
{
    const QString name = QStringLiteral("MyLBitem") + QString::number(++FItemSerial);
    auto *row = new QListWidgetItem(FList);
    // The row has no text or icon to give it a height, so the item height is set explicitly.
    row->setSizeHint(QSize(0, ItemGeometry::kHeight));

    auto *widget = new QWidget;
    widget->setObjectName(name);
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(ItemGeometry::kMarginX, ItemGeometry::kMarginY, ItemGeometry::kMarginX,
                               ItemGeometry::kMarginY);
    column->setSpacing(0);

    auto *nameLabel = new QLabel(name, widget);
    nameLabel->setObjectName(kNamePart);
    nameLabel->setFixedSize(ItemGeometry::kNameWidth, ItemGeometry::kBandHeight);
    nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(nameLabel, 0, Qt::AlignRight);

    auto *strip = new QHBoxLayout;
    strip->setSpacing(0);
    column->addLayout(strip);
    auto picture = [&](const QPixmap &pixmap) {
        auto *image = new QLabel(widget);
        image->setObjectName(QStringLiteral("Img_") + QString::number(++FImageSerial));
        image->setPixmap(pixmap);
        image->setAlignment(Qt::AlignCenter);
        image->setFixedSize(ItemGeometry::kPictureWidth, ItemGeometry::kStripHeight);
        image->setCursor(Qt::WhatsThisCursor);
        image->setToolTip(QStringLiteral("Please, click me im a image"));
        return image;
    };
    strip->addWidget(picture(FDiskette));
    // Equal stretches on both sides of the middle label keep it centred between the two pictures
    // at any row width.
    strip->addStretch();
    auto *middle = new QLabel(QStringLiteral("Click me!"), widget);
    middle->setObjectName(QStringLiteral("Lb_") + QString::number(++FLabelSerial));
    middle->setCursor(Qt::WhatsThisCursor);
    middle->setToolTip(QStringLiteral("Please, click me im a label"));
    strip->addWidget(middle);
    strip->addStretch();
    strip->addWidget(picture(FFolder));

    // The row is already in the list, since its constructor was given FList, and setItemWidget
    // requires that. From here the list owns the widget.
    FList->setItemWidget(row, widget);
}
