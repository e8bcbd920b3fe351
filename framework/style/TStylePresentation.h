#pragma once

#include "TAlignedLayout.h"
#include "TStyleElements.h"
#include "TStyleModel.h"
#include "TControl.h"

#include <QPointer>
#include <QRect>

#include <memory>
#include <vector>

class QPainter;
class QWidget;

// An item's own copy of a template. Controls of the tree become child widgets of the host
// (flat, in host coordinates, so no extra widget stands for a layout); light elements stay
// shared prototypes until they must change. Nodes that the template hides are not built.
// Animations of a control are made when a trigger first concerns them.
//
// The host's TAlignedLayout places the tree from RootNode(); the root fills the host whatever
// its own alignment and size. The controls belong to the host as widgets: if the host goes
// first, they go with it, and the presentation only forgets them.
class TStylePresentation
{
public:
    TStylePresentation(TStyleResource resource, QWidget *host);
    ~TStylePresentation(); // the controls are hidden and deleted once control returns to the loop
    TStylePresentation(const TStylePresentation &) = delete;
    TStylePresentation &operator=(const TStylePresentation &) = delete;

    const TStyleResource &Resource() const { return FResource; }
    // Null when the template's root is hidden: then nothing of the tree is built.
    TAlignNode *RootNode() const { return FResource->BuiltCount > 0 ? &FNodes[0] : nullptr; }

    // Paints the light elements (the controls paint themselves on top).
    void Paint(QPainter &painter, const TStylePaintContext &context) const;

    // The control whose style name is styleName, or null.
    TControl *FindControl(const QString &styleName) const;
    // Sets the Text of the part whose style name is key; false when no part has a text.
    bool ApplyStyleData(const QString &key, const QVariant &value);
    // Rect of the node with that style name, in host coordinates; empty when not placed.
    QRect NodeRect(const QString &styleName) const;
    // Every control of the tree, pre-order.
    std::vector<TControl *> Controls() const;
    // Whether test holds for one of the controls, visited pre-order without building a list.
    template <class Test>
    bool AnyControl(Test test) const
    {
        for (int i = 0; i < FResource->BuiltCount; ++i)
            if (const TControl *control = FNodes[i].Control; control && test(control))
                return true;
        return false;
    }
    // How many controls the tree has: the size of the states ShowStates takes.
    int ControlCount() const { return FControlCount; }
    // Shows states[0 .. ControlCount()) on the controls, pre-order, and binds each control to
    // its state: every control shows the template's values and its state's, whatever it
    // showed before; what the state writes no longer shows a template style data text over.
    void ShowStates(TPartState *states);
    // Binds each control to its state again, showing nothing anew: for states the controls
    // show already (those they were unbound from, unchanged since).
    void BindStates(TPartState *states);
    // Stops the controls' animations (where they leave them is kept) and unbinds them.
    void UnbindControls();
    // Hides the controls (the host shows no template for a while) or shows them again.
    void SetParked(bool parked);
    bool Parked() const { return FParked; }
    // Gives the text part whose style name is key its template text again.
    void ResetStyleData(const QString &key);

private:
    // One built node: the alignment layout places it, the presentation paints or forwards it.
    struct TNodeState : TAlignNode {
        const TStylePresentation *Owner = nullptr;
        const TStyleNodeDesc *Desc = nullptr;
        QPointer<TControl> Control;                 // controls
        TPartValuesRef Shown;                       // what the control shows beyond the template
        bool ParkedHidden = false;                  // hidden by SetParked(true)
        std::unique_ptr<TStyleElement> OwnElement;  // elements changed by this presentation
        QRect Rect;

        const TStyleElement *Element() const { return OwnElement ? OwnElement.get() : Desc->Prototype.get(); }
        TAlignInput AlignInput() const override;
        void SetAlignedRect(const QRect &rect) override;
        int AlignChildCount() const override { return int(Desc->BuiltChildren.size()); }
        TAlignNode *AlignChild(int i) const override { return &Owner->FNodes[Desc->BuiltChildren[size_t(i)]->Index]; }
    };

    // Visits each built control with its node and its state among states (one per control
    // node, pre-order).
    template <class Visit>
    void ForEachControlState(TPartState *states, Visit visit);

    TStyleResource FResource;
    std::unique_ptr<TNodeState[]> FNodes; // indexed by TStyleNodeDesc::Index
    int FControlCount = 0;
    bool FParked = false;
};
