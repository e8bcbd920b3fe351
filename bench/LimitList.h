#pragma once

#include "Parts.h"
#include "TImage.h"

#include <QString>

#include <vector>

class QWidget;

// The cheapest way to show the same items: each one a plain widget holding the same parts as
// a templated item (name label, two pictures, middle label), built by hand with fixed geometry
// and shown at once. There is no template, no alignment and no list logic; containers nest so
// that no widget holds more than kFanOut children, as Qt's per-sibling work demands.
class TLimitList
{
public:
    static constexpr int kFanOut = 64;
    static constexpr int kItemHeight = ItemGeometry::kHeight;

    // The items go into window, which owns everything made here; items are shown as they come.
    explicit TLimitList(QWidget *window);

    // Builds and shows the next item under the previous one.
    void AddItem();
    int Count() const { return FCount; }

private:
    QWidget *SlotForNext();

    QWidget *FWindow;
    std::vector<QWidget *> FSlotChain; // leaf container first, then its ancestors
    std::vector<int> FSlotFill;        // children held by each container of the chain
    TBitmapMultiResolution FDiskette;
    TBitmapMultiResolution FFolder;
    int FMiddleWidth = 0;
    int FCount = 0;
    qint64 FLabelSerial = 0;
    qint64 FImageSerial = 0;
};
