#include "TListBoxItem.h"

#include <algorithm>

TListBoxItem::TListBoxItem(QObject *owner)
    : QObject(dynamic_cast<TItemList *>(owner) ? dynamic_cast<TItemList *>(owner)->ItemOwner() : owner)
{
}

TListBoxItem::~TListBoxItem()
{
    // Its list, and the list that shows it if it is in none, let go of it.
    if (TItemList *list = ListOrOwner())
        list->ItemGone(this);
}

TItemList *TListBoxItem::ListOrOwner() const
{
    if (FList)
        return FList;
    // A removed item is shown by the list that owns it.
    QObject *owner = parent();
    return owner ? dynamic_cast<TItemList *>(owner->parent()) : nullptr;
}

TListBox *TListBoxItem::ListBox() const
{
    return FList ? FList->ListOf() : nullptr;
}

TListBox *TListBoxItem::Owner() const
{
    QObject *owner = parent();
    TItemList *list = owner ? dynamic_cast<TItemList *>(owner->parent()) : nullptr;
    return list ? list->ListOf() : nullptr;
}

void TListBoxItem::SetParent(TListBox *list)
{
    if (ListBox() == list)
        return;
    if (!list) {
        FList->RemoveObject(this);
        return;
    }
    AsItemList(list)->Append(this);
}

int TListBoxItem::Index() const
{
    return FList ? FList->IndexOf(this) : -1;
}

bool TListBoxItem::IsSelected() const
{
    return FList && FList->IsCurrent(this);
}

void TListBoxItem::SetName(const QString &name)
{
    setObjectName(KeptName(name));
    if (FList)
        FList->ItemChanged(this, TItemList::Name);
}

void TListBoxItem::SetText(const QString &text)
{
    if (FText == text)
        return;
    FText = text;
    if (TItemList *list = ListOrOwner())
        list->ItemChanged(this, TItemList::Text);
}

void TListBoxItem::SetHeight(double height)
{
    if (FHeight == height)
        return;
    FHeight = height;
    if (FList)
        FList->ItemChanged(this, TItemList::Height);
}

void TListBoxItem::SetStyleLookup(const QString &name)
{
    if (FStyleLookup == name)
        return;
    FStyleLookup = name;
    NeedStyleLookup();
}

void TListBoxItem::NeedStyleLookup()
{
    // A new presentation: its parts carry their template values again. A row lets go of the
    // old states before they go.
    if (!FRow) {
        FPartStates.reset();
        FPartCount = 0;
    }
    if (TItemList *list = ListOrOwner())
        list->ItemChanged(this, TItemList::Template);
}

void TListBoxItem::MakePartStates(int count)
{
    if (FPartStates && FPartCount == count)
        return;
    FPartStates = std::make_unique<TPartState[]>(size_t(count));
    FPartCount = count;
}

QVariant TListBoxItem::StylesData(const QString &key) const
{
    for (const auto &pair : FStylesData)
        if (pair.first == key)
            return pair.second;
    return {};
}

void TListBoxItem::SetStylesData(const QString &key, const QVariant &value)
{
    auto it = std::find_if(FStylesData.begin(), FStylesData.end(), [&](const auto &p) { return p.first == key; });
    if (it != FStylesData.end()) {
        it->second = value;
    } else {
        // Grown one pair at a time: most items hold two, and as many items as the list.
        FStylesData.reserve(FStylesData.size() + 1);
        FStylesData.push_back({key, value});
    }
    if (TItemList *list = ListOrOwner())
        list->ItemChanged(this, TItemList::StyleData, key);
}

TControl *TListBoxItem::FindPart(const QString &styleName) const
{
    const TStylePresentation *presentation = Presentation();
    return presentation ? presentation->FindControl(styleName) : nullptr;
}

const TStylePresentation *TListBoxItem::Presentation() const
{
    TItemList *list = ListOrOwner();
    return list ? list->PresentationOf(this) : nullptr;
}

TListBoxRow *TListBoxItem::RealizedRow() const
{
    TItemList *list = ListOrOwner();
    return list ? list->Hold(this) : nullptr;
}

std::vector<TControl *> TListBoxItem::PartsInVisualOrder() const
{
    TItemList *list = ListOrOwner();
    return list ? list->PartsOf(this) : std::vector<TControl *>();
}

std::vector<TControl *> TListBoxItem::ClickableParts() const
{
    std::vector<TControl *> parts = PartsInVisualOrder();
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const TControl *part) { return !part->HasOnClick(); }),
                parts.end());
    return parts;
}
