#include "TRowRealization.h"

#include "TListBoxRow.h"

#include <QWidget>

#include <algorithm>

namespace {
// Rows kept for reuse: about two screens of rows, what a scroll by a page brings in.
constexpr std::size_t kSpareRows = 16;
// Rows, bound and spare, past which a spare row near the view is taken for another item
// rather than a new row made.
constexpr std::size_t kMostRows = 64;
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
    for (const TSpare &spare : FSpare)
        delete spare.Row;
}

TListBoxRow *TRowRealization::Realize(TListBoxItem *item, const QRect &rect, bool reuse)
{
    // The row that showed this item last; else a hidden one away from the view (one that
    // showed none first), else a shown one away from the view; else, with room for more rows,
    // a new one; else the oldest.
    auto spare = FSpare.end();
    bool same = false;
    if (reuse && !FSpare.empty()) {
        spare = std::find_if(FSpare.begin(), FSpare.end(), [item](const TSpare &s) { return s.LastItem == item; });
        same = spare != FSpare.end();
        const auto away = [this](const TSpare &s) { return !s.Row->geometry().intersects(FKeepArea); };
        if (!same)
            spare = std::find_if(FSpare.begin(), FSpare.end(), [](const TSpare &s) { return !s.LastItem && s.Row->isHidden(); });
        if (spare == FSpare.end())
            spare = std::find_if(FSpare.begin(), FSpare.end(), [&](const TSpare &s) { return s.Row->isHidden() && away(s); });
        if (spare == FSpare.end())
            spare = std::find_if(FSpare.begin(), FSpare.end(), away);
        // A row far from the view (one a handler asks for) takes a spare one rather than a
        // new one.
        if (spare == FSpare.end() && (FRows.size() + FSpare.size() >= kMostRows || !rect.intersects(FKeepArea)))
            spare = FSpare.begin();
    }
    TListBoxRow *row = nullptr;
    if (spare != FSpare.end()) {
        row = spare->Row;
        FSpare.erase(spare);
        // A shown row for another item far from the view is hidden first: bound while hidden,
        // its parts take their new values for less, and it shows when the view reaches it.
        if (!same && !row->isHidden() && !rect.intersects(FKeepArea))
            row->hide();
    } else {
        // Made with the first row: a list that never shows one costs no widget for it.
        if (!FContent) {
            FContent = new QWidget(FViewport);
            FContent->setGeometry(FArea);
            FContent->show();
        }
        row = new TListBoxRow(FContent);
    }
    if (row->geometry() != rect)
        row->setGeometry(rect);
    if (same)
        row->BindAgain(item);
    else
        row->Bind(item);
    FRows.push_back(row);
    return row;
}

void TRowRealization::Unrealize(TListBoxRow *row, bool keep, bool remember)
{
    FRows.erase(std::find(FRows.begin(), FRows.end(), row));
    const TListBoxItem *item = remember ? row->Item() : nullptr;
    row->Unbind();
    if (!keep) {
        Discard(row);
        return;
    }
    FSpare.push_back({row, item});
    if (FSpare.size() > kSpareRows) {
        Discard(FSpare.front().Row);
        FSpare.erase(FSpare.begin());
    }
}

void TRowRealization::Discard(TListBoxRow *row)
{
    row->hide();
    row->deleteLater();
}

void TRowRealization::Forget(const TListBoxItem *item)
{
    for (TSpare &spare : FSpare)
        if (spare.LastItem == item)
            spare.LastItem = nullptr;
}

void TRowRealization::HideSpares(const QRect &area)
{
    for (const TSpare &spare : FSpare)
        if (!spare.Row->isHidden() && spare.Row->geometry().intersects(area))
            spare.Row->hide();
}

void TRowRealization::HideSpares()
{
    for (const TSpare &spare : FSpare)
        if (!spare.Row->isHidden())
            spare.Row->hide();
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
