#include "TemplatedList.h"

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
    item->SetHeight(100);
    item->SetStyleLookup(kTemplateName);
    item->SetStylesData(QStringLiteral("LbTextOnTop"), QStringLiteral("MyLBitem%1").arg(List.Count()));
    item->SetStylesData(QStringLiteral("LbBetweenDiskAndFolder"), QStringLiteral("Click me!"));
    return item;
}
