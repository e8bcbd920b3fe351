/*
 * Fills a shown list with items styled from the real template, the style book being loaded before
 * the first item names its template.
 */
#include "TemplatedList.h"

#include "Parts.h"
#include "StyleFiles.h"

TTemplatedList::TTemplatedList(int width, int count)
{
    Book.LoadFromFile(kRealStyleBook);
    List.setFrameShape(QFrame::NoFrame);
    List.resize(width, 300);
    List.show();
    for (int i = 0; i < count; ++i)
        AddItem();
}

TListBoxItem *TTemplatedList::AddItem()
{
    auto *item = new TListBoxItem(&List);
    item->SetParent(&List);
    item->SetHeight(ItemGeometry::kHeight);
    item->SetStyleLookup(kTemplateName);
    // The number is the list's count as read after SetParent.
    item->SetStylesData(kNamePart, QStringLiteral("MyLBitem%1").arg(List.Count()));
    item->SetStylesData(kLabelPart, QStringLiteral("Click me!"));
    return item;
}
