#pragma once

#include "TControl.h"
#include "TStylePresentation.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class TListBoxItem;

// What the list tells a row to show of its item beside the item's own data: whether the item
// is selected, whether the keyboard is on it (the list has the focus and the item is current),
// and the part of it that the keyboard is on (null: the item itself).
struct TRowLook {
    bool Selected = false;
    bool Focused = false;
    QPointer<TControl> FocusedPart;

    bool operator==(const TRowLook &other) const
    {
        return Selected == other.Selected && Focused == other.Focused && FocusedPart == other.FocusedPart;
    }
    bool operator!=(const TRowLook &other) const { return !(*this == other); }
};

// The widget that shows one item of a TListBox while the list has it bound to the item: the
// item's presentation built from its template, the item's style data applied, its parts showing
// the template's values plus the states the item keeps for them, and bound to those states (a
// write on a part goes into its item). Unbound, a row holds nothing of any item and waits,
// hidden, to be bound to another; its presentation is kept for an item of the same template,
// which then shows exactly what a new row would. The row knows nothing of its list: the list
// says what it shows (SetLook) and takes the presses on it (the row lets them through).
class TListBoxRow : public TControl
{
    Q_OBJECT
public:
    explicit TListBoxRow(QWidget *parent);
    ~TListBoxRow() override;

    TListBoxItem *Item() const { return FItem; }
    const TStylePresentation *Presentation() const { return FPresentation.get(); }

    // Shows item: what it showed before goes.
    void Bind(TListBoxItem *item);
    // Shows item again, the item it was unbound from last, unchanged since: its parts show it
    // already, and are only bound to its states again.
    void BindAgain(TListBoxItem *item);
    // Lets go of the item: hidden if the pointer is on it (whoever keeps it hides it, or leaves
    // it where it is, out of the view), its parts stopped (where their animations left them is
    // the item's) and unbound.
    void Unbind();
    // Whether the pointer is on the row or one of its parts.
    bool IsUnderPointer() const;
    // The item's template changed, or was applied again: its presentation is built anew (parts
    // that wait for an item of theirs are taken as they are).
    void TemplateChanged();
    // Applies one of the item's style data pairs to the shown presentation.
    void ApplyStyleData(const QString &key, const QVariant &value);
    // The item's own text or name changed.
    void ItemTextChanged();

    const TRowLook &Look() const { return FLook; }

    // What its list last placed it by (the list's count of changes to where rows go).
    int Placement() const { return FPlacement; }
    void SetPlacement(int placement) { FPlacement = placement; }
    void SetLook(const TRowLook &look);

    // The parts that show, in reading order (placed at the row's size first if never placed).
    std::vector<TControl *> PartsInVisualOrder() const;
    // The text of the template's caption: its first part with a text, in reading order.
    QString CaptionText() const;
    // Whether someone holds one of its parts by a connection to its OnClick signal.
    bool HasHeldPart() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The selection's colours for the parts, as the look says.
    void UpdatePalette();
    // Builds the presentation from the item's template.
    void Build();
    // Applies the item's style data and shows its parts' states.
    void ShowItem();

    TListBoxItem *FItem = nullptr;
    TAlignedLayout *FLayout;
    std::unique_ptr<TStylePresentation> FPresentation;
    // What the presentation was built from, and the style data keys it was given.
    QString FBuiltLookup;
    QStringList FAppliedKeys;
    TRowLook FLook;
    int FPlacement = -1;
};
