#pragma once

#include "TControl.h"
#include "TStylePresentation.h"

#include <QObject>
#include <QPair>
#include <QSharedData>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

class TListBox;
class TListBoxItem;
class TListBoxRow;
struct TStyleDataKeys;

// What an item asks of the list it is in, or of the list that owns it (TListBox is one): the
// item's side of their dealings stays in TListBoxItem.cpp, the list's in TListBox.cpp.
class TItemList
{
public:
    virtual TListBox *ListOf() = 0;
    // What the items the list owns are children of.
    virtual QObject *ItemOwner() const = 0;
    // Appends item after the last item (taking it from any other list first), or takes it out.
    virtual void Append(TListBoxItem *item) = 0;
    virtual void RemoveObject(TListBoxItem *item) = 0;
    virtual int IndexOf(const TListBoxItem *item) const = 0;
    virtual bool IsCurrent(const TListBoxItem *item) const = 0;
    // Something the row of item shows changed.
    enum TChange { Height, Name, Text, Template, StyleData };
    virtual void ItemChanged(TListBoxItem *item, TChange change, const QString &key = QString()) = 0;
    // The row that shows item, built if need be and kept that item's for the event being
    // handled (a part found in it is held); null for an item of no list.
    virtual TListBoxRow *Hold(const TListBoxItem *item) = 0;
    virtual std::vector<TControl *> PartsOf(const TListBoxItem *item) = 0;
    virtual const TStylePresentation *PresentationOf(const TListBoxItem *item) = 0;
    // The item is being destroyed: the list lets go of it.
    virtual void ItemGone(TListBoxItem *item) = 0;

protected:
    ~TItemList() = default;
};
// The list as its items see it (defined with TListBox, which is one).
TItemList *AsItemList(TListBox *list);

// One item of a TListBox: light data, not a widget. It is created owned by a component (the
// list, usually) and shows nothing until SetParent puts it into a list. Its look comes from
// the template named by StyleLookup; without one it is a plain row showing its own Text.
//
// The item is the whole truth of what it shows: its text, its style data pairs (applied every
// time its presentation is built) and, for each part of its presentation, a TPartState: the
// part's name and every value written through the part's calls (visibility, enabled, hit test,
// texts and alignment, opacity, rotation, hint, cursor, its alignment settings, the click route,
// and where its animations left it), as what differs from the template. A row (TListBoxRow) is
// a widget that shows one item at a time: the list binds a row to an item, the row then shows
// the template's values plus the item's, and writes on its parts go into the item's states;
// unbinding leaves nothing of the item on the row. Which items have rows is the list's choice
// alone (TListBox::UpdateRows). A new template (NeedStyleLookup) builds the presentation anew:
// its parts carry their template values again.
//
// A part found with FindStyleResource is the item's own: its row is built for it if need be,
// and stays that item's while the event being handled runs, and as long as someone is connected
// to the part's OnClick signal.
class TListBoxItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString StyleLookup READ StyleLookup WRITE SetStyleLookup)
    Q_PROPERTY(bool IsSelected READ IsSelected)

public:
    // An unparented item owned by owner: released with it (a TListBox keeps its items, removed
    // ones too, until the list is released).
    explicit TListBoxItem(QObject *owner);
    ~TListBoxItem() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name);

    QString Text() const { return FText; }
    void SetText(const QString &text);

    // Height of the item's row, in device-independent pixels (19 until set).
    double Height() const { return FHeight; }
    void SetHeight(double height);

    // Parent := list: appends the item after the last item of list and shows it there; null
    // takes it out of its list.
    void SetParent(TListBox *list);
    TListBox *ListBox() const;
    // The list that owns the item (it made it with the list as owner), in it or not; null for
    // an item owned otherwise.
    TListBox *Owner() const;
    // Zero-based position in the list, or -1 when the item is in none.
    int Index() const;
    bool IsSelected() const;

    QString StyleLookup() const { return FStyleLookup; }
    // Chooses the template. The parts of an item in a list can be found at once.
    void SetStyleLookup(const QString &name);
    // Builds the presentation again from the template: the parts carry their template values.
    void NeedStyleLookup();
    void ApplyStyleLookup() { NeedStyleLookup(); }

    QVariant StylesData(const QString &key) const;
    // The stored pairs, in the order the keys were first set.
    int StylesDataCount() const;
    const QString &StylesDataKey(int i) const;
    const QVariant &StylesDataValue(int i) const { return FStylesValues[size_t(i)]; }
    // Stores the pair and applies it to the part whose style name is key, if there is one.
    void SetStylesData(const QString &key, const QVariant &value);

    // Finds the part with that style name in the item's presentation; true, with part set, only
    // when it exists and is a T or derives from it. The part is the item's own (see above).
    template <class T>
    bool FindStyleResource(const QString &styleName, T *&part) const
    {
        part = qobject_cast<T *>(FindPart(styleName));
        return part != nullptr;
    }

    // The presentation that shows the item (built on demand), or null: no template, or the
    // item is in no list.
    const TStylePresentation *Presentation() const;
    // The widget that shows the item now, or null while it has none.
    TListBoxRow *Row() const { return FRow; }
    // The row, built if need be (null for an item in no list); see FindStyleResource.
    TListBoxRow *RealizedRow() const;
    // The parts of the presentation that show, in reading order: top to bottom, then left to
    // right, as the row places them.
    std::vector<TControl *> PartsInVisualOrder() const;
    // Those of them that take clicks (they have an OnClick route): what the keyboard visits.
    std::vector<TControl *> ClickableParts() const;

    // The states of the parts, one per control of the presentation, pre-order; null until a
    // row first shows the item with its template.
    TPartState *PartStates() const { return FPartStates.get(); }

private:
    friend class TListBox; // keeps the item's list, index and row
    friend class TListBoxRow;
    TControl *FindPart(const QString &styleName) const;
    TItemList *ListOrOwner() const;
    // The list that owns the item, if a list does.
    TItemList *OwnerList() const;
    // Makes the states for a presentation of count controls, unless they are there.
    void MakePartStates(int count);

    QString FText;
    QString FStyleLookup;
    // The keys are held once for every item that set the same keys in the same order (most
    // items of a list); the item holds their values, in that order.
    QExplicitlySharedDataPointer<TStyleDataKeys> FStylesKeys;
    std::unique_ptr<QVariant[]> FStylesValues;
    std::unique_ptr<TPartState[]> FPartStates;
    TItemList *FList = nullptr;
    TListBoxRow *FRow = nullptr;
    double FHeight = 19;
    int FIndex = -1; // the position last numbered by the list; may be out of date
    int FPartCount = 0; // of FPartStates
};
