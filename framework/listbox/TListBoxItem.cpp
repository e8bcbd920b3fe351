#include "TListBoxItem.h"

#include <algorithm>

// One sequence of style data keys. The sequences made by appending a key to this one are
// found from it, so that items that set the same keys in the same order share one; a sequence
// lives as long as an item holds it or one made from it.
struct TStyleDataKeys : QSharedData {
    QVector<QString> Keys;
    QExplicitlySharedDataPointer<TStyleDataKeys> Before; // Keys without the last one
    std::vector<TStyleDataKeys *> After;

    ~TStyleDataKeys()
    {
        if (Before)
            Before->After.erase(std::find(Before->After.begin(), Before->After.end(), this));
    }

    int IndexOf(const QString &key) const
    {
        for (int i = 0; i < Keys.size(); ++i)
            if (Keys[i] == key)
                return i;
        return -1;
    }
};

namespace {

// These keys followed by key.
QExplicitlySharedDataPointer<TStyleDataKeys> Appended(TStyleDataKeys *keys, const QString &key)
{
    static const QExplicitlySharedDataPointer<TStyleDataKeys> none(new TStyleDataKeys);
    TStyleDataKeys *before = keys ? keys : none.data();
    for (TStyleDataKeys *after : before->After)
        if (after->Keys.constLast() == key)
            return QExplicitlySharedDataPointer<TStyleDataKeys>(after);
    auto *after = new TStyleDataKeys;
    after->Keys = before->Keys;
    after->Keys.append(KeptName(key));
    after->Before = QExplicitlySharedDataPointer<TStyleDataKeys>(before);
    before->After.push_back(after);
    return QExplicitlySharedDataPointer<TStyleDataKeys>(after);
}

} // namespace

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

TItemList *TListBoxItem::OwnerList() const
{
    // Items a list owns are children of its item owner, a child of the list.
    QObject *owner = parent();
    return owner ? dynamic_cast<TItemList *>(owner->parent()) : nullptr;
}

TItemList *TListBoxItem::ListOrOwner() const
{
    // A removed item is shown by the list that owns it.
    return FList ? FList : OwnerList();
}

TListBox *TListBoxItem::ListBox() const
{
    return FList ? FList->ListOf() : nullptr;
}

TListBox *TListBoxItem::Owner() const
{
    TItemList *list = OwnerList();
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

int TListBoxItem::StylesDataCount() const
{
    return FStylesKeys ? int(FStylesKeys->Keys.size()) : 0;
}

const QString &TListBoxItem::StylesDataKey(int i) const
{
    return FStylesKeys->Keys[i];
}

QVariant TListBoxItem::StylesData(const QString &key) const
{
    const int i = FStylesKeys ? FStylesKeys->IndexOf(key) : -1;
    return i < 0 ? QVariant() : FStylesValues[size_t(i)];
}

void TListBoxItem::SetStylesData(const QString &key, const QVariant &value)
{
    const int i = FStylesKeys ? FStylesKeys->IndexOf(key) : -1;
    if (i >= 0) {
        FStylesValues[size_t(i)] = value;
    } else {
        const int count = StylesDataCount();
        auto values = std::make_unique<QVariant[]>(size_t(count) + 1);
        for (int k = 0; k < count; ++k)
            values[size_t(k)] = std::move(FStylesValues[size_t(k)]);
        values[size_t(count)] = value;
        FStylesKeys = Appended(FStylesKeys.data(), key);
        FStylesValues = std::move(values);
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
    // Removal keeps the visual order of the remaining parts.
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const TControl *part) { return !part->HasOnClick(); }),
                parts.end());
    return parts;
}
