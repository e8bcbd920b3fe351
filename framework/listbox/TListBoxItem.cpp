/*
 * Setters store the value in the item and then pass it to the row if there is one, so a row made
 * later starts from the same data. Lookups of parts go through RealizedRow, which may create the
 * row, and yield null or an empty list without one.
 */
#include "TListBoxItem.h"

#include "TListBoxRow.h"

#include <algorithm>

void TListBoxItem::SetName(const QString &name)
{
    setObjectName(name);
    if (FRow)
        FRow->setObjectName(name);
}

void TListBoxItem::SetText(const QString &text)
{
    if (FText == text)
        return;
    FText = text;
    if (FRow)
        FRow->update();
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
    // A new presentation: its parts carry their template names again, and no route.
    FPartStates.reset();
    // With the states gone, BindParts, called from Build, copies fresh ones from the template.
    if (FRow)
        FRow->Build();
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
    // A known key keeps its place: setting a, b, then a again leaves a, b. TListBoxRow::Bind
    // compares keys by position to decide whether a built presentation can be reused.
    auto it = std::find_if(FStylesData.begin(), FStylesData.end(), [&](const auto &p) { return p.first == key; });
    if (it != FStylesData.end())
        it->second = value;
    else
        FStylesData.push_back({key, value});
    if (FRow)
        FRow->ApplyStyleData(key, value);
}

TControl *TListBoxItem::FindPart(const QString &styleName) const
{
    const TListBoxRow *row = RealizedRow();
    return row && row->Presentation() ? row->Presentation()->FindControl(styleName) : nullptr;
}

const TStylePresentation *TListBoxItem::Presentation() const
{
    const TListBoxRow *row = RealizedRow();
    return row ? row->Presentation() : nullptr;
}

std::vector<TControl *> TListBoxItem::PartsInVisualOrder() const
{
    const TListBoxRow *row = RealizedRow();
    return row ? row->PartsInVisualOrder() : std::vector<TControl *>();
}

std::vector<TControl *> TListBoxItem::ClickableParts() const
{
    std::vector<TControl *> parts = PartsInVisualOrder();
    // Removal keeps the visual order of the remaining parts.
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const TControl *part) { return !part->HasOnClick(); }),
                parts.end());
    return parts;
}
