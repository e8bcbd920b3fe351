#pragma once

#include "TControl.h"
#include "TStylePresentation.h"

#include <QPair>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

class TListBox;

// One item of a TListBox. It is created owned by a component (the list, usually) and shows
// nothing until SetParent puts it into a list. Its look comes from the template named by
// StyleLookup; without one it is a plain row showing its own Text. It keeps its style data
// pairs and applies them every time its presentation is built. Its TAlignedLayout places the
// presentation's tree inside it.
//
// What an item does with its list (SetParent, Index, its press, its height) is defined in
// TListBox.cpp, beside the list's side of it: the list's plumbing stays private to the two.
class TListBoxItem : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString StyleLookup READ StyleLookup WRITE SetStyleLookup)
    Q_PROPERTY(bool IsSelected READ IsSelected)

public:
    // An unparented item owned by owner: a TListBox keeps it until the list is released,
    // any other widget as an ordinary child.
    explicit TListBoxItem(QObject *owner);
    ~TListBoxItem() override;

    QString Text() const { return FText; }
    void SetText(const QString &text);

    // Parent := list: appends the item after the last item of list and shows it there; null
    // takes it out of its list.
    void SetParent(TListBox *list);
    TListBox *ListBox() const { return FList; }
    // Zero-based position in the list, or -1 when the item is in none.
    int Index() const;
    bool IsSelected() const;

    QString StyleLookup() const { return FStyleLookup; }
    // Chooses the template. An item already in a list builds its presentation at once.
    void SetStyleLookup(const QString &name);
    // Builds the presentation again from the template (now, if the item is in a list).
    void NeedStyleLookup();
    // Builds the presentation from StyleLookup now, or falls back to the plain row.
    void ApplyStyleLookup();

    QVariant StylesData(const QString &key) const;
    // Every stored pair, in the order the keys were first set.
    const QVector<QPair<QString, QVariant>> &AllStylesData() const { return FStylesData; }
    // Stores the pair and applies it to the part whose style name is key, if there is one.
    void SetStylesData(const QString &key, const QVariant &value);

    // Finds the part with that style name in the current presentation; true, with part set,
    // only when it exists and is a T or derives from it.
    template <class T>
    bool FindStyleResource(const QString &styleName, T *&part) const
    {
        part = FPresentation ? qobject_cast<T *>(FPresentation->FindControl(styleName)) : nullptr;
        return part != nullptr;
    }

    const TStylePresentation *Presentation() const { return FPresentation.get(); }
    // The parts of the presentation that show, in reading order: top to bottom, then left to
    // right, as the item places them (an item not placed yet is placed at its row's size).
    std::vector<TControl *> PartsInVisualOrder() const;
    // Those of them that take clicks (they have an OnClick route): what the keyboard visits.
    std::vector<TControl *> ClickableParts() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void DesignRectChanged() override;

private:
    friend class TListBox; // keeps the item's list and index
    static QWidget *InitialParentFor(QObject *owner);
    // The list selected the item or took the selection from it.
    void SelectionChanged();
    // The item is selected in a list that has the keyboard focus.
    bool ShowsFocus() const;
    // The part of this item that the keyboard is on, or null.
    TControl *FocusedPart() const;
    // The width its list gives a row.
    int ListRowWidth() const;
    // The item is being destroyed: its list lets go of it and leaves its widget where it is.
    void LeaveList();

    TAlignedLayout *FLayout;
    QString FText;
    QString FStyleLookup;
    QVector<QPair<QString, QVariant>> FStylesData;
    std::unique_ptr<TStylePresentation> FPresentation;
    TListBox *FList = nullptr;
    int FIndex = -1; // the position last numbered by the list; may be out of date
    bool FNeedStyle = false;
};
