/*
 * Builds rows of widgets by hand at fixed positions, with no layout to move or resize them later.
 * AddItem asks SlotForNext for a leaf container with room, then places the item and its four parts
 * there using the window's width at that moment. FSlotChain and FSlotFill keep just the newest
 * container of each level, so filling only goes forward.
 */
#include "LimitList.h"

#include "TLabel.h"

#include <QWidget>

namespace {
TBitmapMultiResolution LoadBitmap(const QString &name)
{
    TBitmapMultiResolution bitmap;
    bitmap.Items.push_back({1.0, name, QImage(QStringLiteral(":/templates/") + name)});
    return bitmap;
}

// Container levels: window -> level 2 -> level 1 -> items, 64^3 items in all.
constexpr int kLevels = 2;
} // namespace

TLimitList::TLimitList(QWidget *window)
    : FWindow(window)
    , FSlotChain(kLevels, nullptr)
    , FSlotFill(kLevels, 0)
    , FDiskette(LoadBitmap(QStringLiteral("save_diskette_floppy_disk.png")))
    , FFolder(LoadBitmap(QStringLiteral("folder.png")))
{
    // Every middle label shows the same text, so its auto-size width is measured once.
    TLabel probe;
    probe.SetText(QStringLiteral("Click me!"));
    FMiddleWidth = probe.sizeHint().width();
}

// Climbs from the leaf to the first container with room, then creates new ones from there back
// down to the leaf. Item 65 finds the leaf full at 64 but one child in the level above, so a
// single new leaf goes in at index 1. Item 4097 finds both levels full and starts a new chain.
QWidget *TLimitList::SlotForNext()
{
    int level = 0;
    while (level < kLevels && (!FSlotChain[size_t(level)] || FSlotFill[size_t(level)] >= kFanOut))
        ++level;
    for (int k = level - 1; k >= 0; --k) {
        QWidget *parent = k + 1 < kLevels ? FSlotChain[size_t(k + 1)] : FWindow;
        // The window has no fill counter, so its index comes from FCount, which must not yet
        // include the item being added: item 4097 gives 4096 / 4096 = 1.
        const int index = k + 1 < kLevels ? FSlotFill[size_t(k + 1)]++ : FCount / (kFanOut * kFanOut);
        int span = kItemHeight;
        for (int i = 0; i <= k; ++i)
            span *= kFanOut;
        auto *container = new QWidget(parent);
        container->setGeometry(0, index * span, FWindow->width(), span);
        container->show();
        FSlotChain[size_t(k)] = container;
        FSlotFill[size_t(k)] = 0;
    }
    ++FSlotFill[0];
    return FSlotChain[0];
}

void TLimitList::AddItem()
{
    QWidget *slot = SlotForNext();
    const int n = ++FCount;
    const int width = FWindow->width();
    const QString name = QStringLiteral("MyLBitem") + QString::number(n);

    auto *item = new QWidget(slot);
    item->setObjectName(name);
    // SlotForNext has already counted this item, hence the minus one: item 65 lands at y 0 of the
    // second leaf.
    item->setGeometry(0, (FSlotFill[0] - 1) * kItemHeight, width, kItemHeight);

    // The same rects the template's alignment gives an item of this width.
    using namespace ItemGeometry;
    const QRect text = TextArea(width);

    auto *nameLabel = new TLabel(item);
    nameLabel->setObjectName(kNamePart);
    nameLabel->SetText(name);
    nameLabel->setGeometry(NameRect(width));

    auto *diskette = new TImage(item);
    diskette->SetName(QStringLiteral("Img_") + QString::number(++FImageSerial));
    diskette->SetMultiResBitmap(FDiskette);
    diskette->SetCursor(crHelp);
    diskette->SetHint(QStringLiteral("Please, click me im a image"));
    QObject::connect(diskette, &TControl::OnClick, item, [](QObject *) {});
    diskette->setGeometry(DisketteRect());

    auto *middle = new TLabel(item);
    middle->SetName(QStringLiteral("Lb_") + QString::number(++FLabelSerial));
    middle->SetText(QStringLiteral("Click me!"));
    middle->SetWordWrap(false);
    middle->SetHitTest(true);
    middle->SetCursor(crHelp);
    middle->SetHint(QStringLiteral("Please, click me im a label"));
    QObject::connect(middle, &TControl::OnClick, item, [](QObject *) {});
    middle->setGeometry(text.left() + (text.width() - FMiddleWidth) / 2, kStripTop, FMiddleWidth, kStripHeight);

    auto *folder = new TImage(item);
    folder->SetName(QStringLiteral("Img_") + QString::number(++FImageSerial));
    folder->SetMultiResBitmap(FFolder);
    folder->SetCursor(crHelp);
    folder->SetHint(QStringLiteral("Please, click me im a image"));
    QObject::connect(folder, &TControl::OnClick, item, [](QObject *) {});
    folder->setGeometry(FolderRect(width));

    // A child added to a visible parent stays hidden until shown; showing it last brings the item
    // up with its parts in place.
    item->show();
}
