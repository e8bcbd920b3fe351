#pragma once

#include "TControl.h"
#include "TStylePresentation.h"

#include <QObject>
#include <QPair>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

class TListBox;
class TListBoxRow;

// One item of a TListBox: light data, not a widget. It is created owned by a component (the
// list, usually) and shows nothing until SetParent puts it into a list. Its look comes from
// the template named by StyleLookup; without one it is a plain row showing its own Text. It
// keeps its style data pairs and applies them every time its presentation is built.
//
// The list shows an item through a row widget (TListBoxRow) only while the item is on screen
// or current, or while someone holds one of its parts (FindStyleResource realizes the row on
// demand; a row no longer needed goes once the event being handled is done). What its parts
// were given (name, hint, cursor, click route, and where their animations left them) the item
// keeps as TControlState, and every row made for it later shows the same.
//
// What an item does with its list (SetParent, Index, its realization) is defined in
// TListBox.cpp, beside the list's side of it: the list's plumbing stays private to the two.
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
    TListBox *ListBox() const { return FList; }
    // The list that owns the item (it made it with the list as owner), in it or not; null for
    // an item owned otherwise.
    TListBox *Owner() const;
    // Zero-based position in the list, or -1 when the item is in none.
    int Index() const;
    bool IsSelected() const;

    QString StyleLookup() const { return FStyleLookup; }
    // Chooses the template. The parts of an item in a list can be found at once.
    void SetStyleLookup(const QString &name);
    // Builds the presentation again from the template: the parts carry their template names.
    void NeedStyleLookup();
    void ApplyStyleLookup() { NeedStyleLookup(); }

    QVariant StylesData(const QString &key) const;
    // Every stored pair, in the order the keys were first set.
    const QVector<QPair<QString, QVariant>> &AllStylesData() const { return FStylesData; }
    // Stores the pair and applies it to the part whose style name is key, if there is one.
    void SetStylesData(const QString &key, const QVariant &value);

    // Finds the part with that style name in the item's presentation; true, with part set, only
    // when it exists and is a T or derives from it. The part is the item's own: its row is
    // realized for it if need be, and stays while the event being handled runs.
    template <class T>
    bool FindStyleResource(const QString &styleName, T *&part) const
    {
        part = qobject_cast<T *>(FindPart(styleName));
        return part != nullptr;
    }

    // The presentation that shows the item (realized on demand), or null: no template, or the
    // item is in no list.
    const TStylePresentation *Presentation() const;
    // The widget that shows the item now, or null while it is not realized.
    TListBoxRow *Row() const { return FRow; }
    // The row, realized if need be (null for an item in no list); see FindStyleResource.
    TListBoxRow *RealizedRow() const;
    // The parts of the presentation that show, in reading order: top to bottom, then left to
    // right, as the row places them.
    std::vector<TControl *> PartsInVisualOrder() const;
    // Those of them that take clicks (they have an OnClick route): what the keyboard visits.
    std::vector<TControl *> ClickableParts() const;

private:
    friend class TListBox; // keeps the item's list, index and row
    friend class TListBoxRow;
    TControl *FindPart(const QString &styleName) const;
    // The item is being destroyed: its list lets go of it.
    void LeaveList();

    QString FText;
    QString FStyleLookup;
    QVector<QPair<QString, QVariant>> FStylesData;
    // What the parts were given, one per control of the presentation, pre-order; made when a
    // row first shows the item, dropped with a new template.
    std::unique_ptr<TControlState[]> FPartStates;
    TListBox *FList = nullptr;
    TListBoxRow *FRow = nullptr;
    double FHeight = 19;
    int FIndex = -1; // the position last numbered by the list; may be out of date
};
