#include "TRowRealization.h"

#include "TListBoxRow.h"

#include <QWidget>

#include <algorithm>

namespace {
// Rows kept for reuse: about two screens of rows, what a scroll by a page brings in.
constexpr std::size_t kSpareRows = 16;
// How far down the content widget reaches: far past anything on screen.
constexpr int kContentReach = QWIDGETSIZE_MAX / 2;
} // namespace

TRowRealization::TRowRealization(QWidget *viewport)
    : FViewport(viewport)
    , FArea(0, 0, viewport->width(), kContentReach)
{
}

TRowRealization::~TRowRealization()
{
    for (TListBoxRow *row : FRows)
        delete row;
    for (TListBoxRow *row : FSpare)
        delete row;
}

TListBoxRow *TRowRealization::Realize(TListBoxItem *item, const QRect &rect, bool reuse)
{
    TListBoxRow *row = nullptr;
    if (reuse && !FSpare.empty()) {
        row = FSpare.back();
        FSpare.pop_back();
    } else {
        // Made with the first row: a list that never shows one costs no widget for it.
        if (!FContent) {
            FContent = new QWidget(FViewport);
            FContent->setGeometry(FArea);
            FContent->show();
        }
        row = new TListBoxRow(FContent);
    }
    row->setGeometry(rect);
    row->Bind(item);
    FRows.push_back(row);
    return row;
}

void TRowRealization::Unrealize(TListBoxRow *row, bool keep)
{
    FRows.erase(std::find(FRows.begin(), FRows.end(), row));
    if (keep && FSpare.size() < kSpareRows) {
        row->Unbind();
        FSpare.push_back(row);
    } else {
        row->Unbind();
        row->deleteLater();
    }
}

bool TRowRealization::Place(int viewTop, int viewHeight, int width, int shiftY)
{
    const bool rebase = viewTop < FBase || viewTop + viewHeight > FBase + kContentReach;
    if (rebase)
        FBase = std::max(0, viewTop - kContentReach / 2);
    FArea = QRect(0, FBase - viewTop + shiftY, width, kContentReach);
    if (FContent && FContent->geometry() != FArea)
        FContent->setGeometry(FArea);
    return rebase;
}
