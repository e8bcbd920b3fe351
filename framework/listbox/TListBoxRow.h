#pragma once

#include "TControl.h"
#include "TStylePresentation.h"

#include <QStringList>

#include <memory>

class TListBoxItem;

// The widget that shows one item of a TListBox while the item is realized: the item's
// presentation built from its template, its style data applied, its parts bound to the states
// the item keeps for them. The list makes rows for the items on screen (and the current one,
// and one whose part is asked for) and drops them when no longer needed; the row never
// outlives its item's place in the list.
class TListBoxRow : public TControl
{
    Q_OBJECT
public:
    TListBoxRow(TListBoxItem *item, QWidget *parent);
    ~TListBoxRow() override;

    TListBoxItem *Item() const { return FItem; }
    const TStylePresentation *Presentation() const { return FPresentation.get(); }

    // Builds the presentation from the item's template and style data and binds its parts to
    // the item's states (made from the template's parts at the first build).
    void Build();
    // Applies one style data pair to the shown presentation.
    void ApplyStyleData(const QString &key, const QVariant &value);
    // The list selected the item or took the selection from it.
    void SelectionChanged();
    // The parts that show, in reading order (placed at the row's size first if never placed).
    std::vector<TControl *> PartsInVisualOrder() const;
    // The row goes: its parts stop, let go of the item's states, and the row is deleted once
    // control returns to the loop.
    void Retire();
    // The row lets go of its item (hidden, its parts stopped and unbound) and waits, spare,
    // for another item.
    void Unbind();
    // A spare row shows item: its presentation is kept when item has the same template and
    // the same style data keys, and built again otherwise.
    void Bind(TListBoxItem *item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Binds the parts to the item's states, made from the template's at the first binding.
    void BindParts();

    TListBoxItem *FItem;
    TAlignedLayout *FLayout;
    std::unique_ptr<TStylePresentation> FPresentation;
    // What the presentation was built from, and its parts' states as the template made them:
    // what an item's parts start from.
    QString FBuiltLookup;
    QStringList FAppliedKeys;
    std::unique_ptr<TControlState[]> FTemplateStates;
};
