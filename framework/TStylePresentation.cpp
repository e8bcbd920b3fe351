/*
 * Turns a shared template tree into one host's working copy, then places it, paints it and sets
 * its texts. The constructor makes a child widget of the host for each shown control node; Realign
 * then works out the rects that Paint and NodeRect read, so it has to run before them. What
 * differs per host sits in FNodes under the node's Index, while the template is only read.
 */
#include "TStylePresentation.h"

#include "AlignEngine.h"
#include "TControl.h"

#include <QPainter>
#include <QWidget>

namespace {
// A node that fails this test takes its whole subtree with it. The walks must skip the same nodes
// as the numbering behind Index and ShownCount, or FNodes would be read at the wrong place.
bool IsShownNode(const TStyleNodeDesc &desc)
{
    return desc.Visible && desc.Class->Kind != TStyleClass::Animation;
}
} // namespace

// Visits a parent before its children. The root is visited untested, and a visitor cannot stop the
// walk, so searches keep a flag or a result instead.
template <class F>
void TStylePresentation::ForEachShown(const TStyleNodeDesc &desc, F &&visit) const
{
    visit(desc);
    for (const auto &child : desc.Children)
        if (IsShownNode(*child))
            ForEachShown(*child, visit);
}

// FNodes is sized through FResource, so FResource must stay declared first in the class; the
// resource must not be null.
TStylePresentation::TStylePresentation(TStyleResource resource, QWidget *host)
    : FResource(std::move(resource))
    , FNodes(new TNodeState[FResource->ShownCount])
{
    Build(*FResource, host);
}

TStylePresentation::~TStylePresentation()
{
    // A control may be the one whose event is being handled right now (a click that rebuilt
    // its item), so it goes at the next turn of the loop; hidden at once, it no longer shows.
    for (int i = 0; i < FResource->ShownCount; ++i)
        if (TControl *control = FNodes[i].Control) {
            // The control lives on until the deferred delete, and its animations would otherwise
            // keep running on it.
            control->StopAnimations();
            control->hide();
            control->deleteLater();
        }
}

void TStylePresentation::Build(const TStyleNodeDesc &desc, QWidget *host)
{
    ForEachShown(desc, [&](const TStyleNodeDesc &node) {
        if (node.Class->Kind != TStyleClass::Control)
            return;
        TControl *control = node.Class->CreateControl(host);
        control->SetStyleName(node.StyleName);
        // Nodes with a style name carry the same component name until someone renames them.
        control->setObjectName(node.StyleName);
        // Comes after the two names, so that a setting in the template has the last word.
        node.ApplyTo(control);
        control->SetStyleDescription(&node);
        // Qt leaves a child hidden when it is added to a parent that is already visible.
        control->show();
        FNodes[node.Index].Control = control;
    });
}

const TStyleElement *TStylePresentation::ElementOf(const TStyleNodeDesc &desc) const
{
    const TNodeState &state = FNodes[desc.Index];
    return state.OwnElement ? state.OwnElement.get() : desc.Prototype.get();
}

void TStylePresentation::Realign(const QRectF &hostRect)
{
    Place(*FResource, hostRect);
}

// Only the stored rect is rounded; children are worked out from the exact one, so rounding does
// not add up. With a parent at x 10.4 and a child at 5.3 inside it, the child lands at 15.7,
// stored as 16, not at 10 + 5.3, stored as 15.
void TStylePresentation::Place(const TStyleNodeDesc &desc, const QRectF &rect)
{
    TNodeState &state = FNodes[desc.Index];
    state.Rect = rect.toRect();
    if (state.Control)
        state.Control->setGeometry(state.Rect);

    QVector<const TStyleNodeDesc *> children;
    QVector<TAlignInput> inputs;
    for (const auto &child : desc.Children) {
        if (!IsShownNode(*child))
            continue;
        children.push_back(child.get());
        // isHidden() tells of the control's own setting, so controls still take their space while
        // the host is not on screen yet.
        if (const TControl *control = FNodes[child->Index].Control)
            inputs.push_back({control->Align(), control->Margins(), control->DesignRect(), !control->isHidden()});
        else {
            const TStyleElement *element = ElementOf(*child);
            inputs.push_back({element->Align, element->Margins, element->DesignRect, element->TakesSpace()});
        }
    }
    if (children.isEmpty())
        return;
    // Children's rects are relative to this node; nodes are kept in host coordinates.
    const QVector<QRectF> rects = AlignRects(QRectF(QPointF(0, 0), rect.size()), inputs);
    for (int i = 0; i < children.size(); ++i)
        if (inputs[i].Visible)
            Place(*children[i], rects[i].translated(rect.topLeft()));
}

void TStylePresentation::Paint(QPainter &painter, const TStylePaintContext &context) const
{
    ForEachShown(*FResource, [&](const TStyleNodeDesc &node) {
        if (node.Class->Kind == TStyleClass::Element) {
            const TStyleElement *element = ElementOf(node);
            if (element->TakesSpace())
                element->Paint(painter, QRectF(FNodes[node.Index].Rect), context);
        }
    });
}

TControl *TStylePresentation::FindControl(const QString &styleName) const
{
    for (int i = 0; i < FResource->ShownCount; ++i)
        if (TControl *control = FNodes[i].Control)
            if (control->StyleName() == styleName)
                return control;
    return nullptr;
}

bool TStylePresentation::ApplyStyleData(const QString &key, const QVariant &value)
{
    bool applied = false;
    ForEachShown(*FResource, [&](const TStyleNodeDesc &node) {
        if (applied)
            return;
        TNodeState &state = FNodes[node.Index];
        if (state.Control) {
            // Without the property check, setProperty would quietly add a dynamic property named
            // Text.
            if (state.Control->StyleName() != key
                || state.Control->metaObject()->indexOfProperty("Text") < 0)
                return;
            state.Control->setProperty("Text", value);
            applied = true;
        } else if (node.StyleName == key && node.Prototype) {
            const int index = node.Prototype->MetaObject()->indexOfProperty("Text");
            if (index < 0)
                return;
            // The prototype is shared with other presentations, so the first change clones it;
            // later changes reuse the clone.
            if (!state.OwnElement)
                state.OwnElement = node.Prototype->Clone();
            node.Prototype->MetaObject()->property(index).writeOnGadget(state.OwnElement.get(), value);
            applied = true;
        }
    });
    return applied;
}

QRect TStylePresentation::NodeRect(const QString &styleName) const
{
    QRect found;
    ForEachShown(*FResource, [&](const TStyleNodeDesc &node) {
        if (found.isNull() && node.StyleName == styleName)
            found = FNodes[node.Index].Rect;
    });
    return found;
}

// Must run before the host deletes its children, so that the destructor finds no pointers to them.
// Realign must not follow: Place would take a control node for an element, and it has no
// prototype.
void TStylePresentation::ReleaseControlsToHost()
{
    for (int i = 0; i < FResource->ShownCount; ++i)
        FNodes[i].Control = nullptr;
}

std::vector<TControl *> TStylePresentation::Controls() const
{
    std::vector<TControl *> controls;
    for (int i = 0; i < FResource->ShownCount; ++i)
        if (FNodes[i].Control)
            controls.push_back(FNodes[i].Control);
    return controls;
}

// Looks at direct children only, and each call makes a new set owned by whatever CreateAnimation
// does with target.
void CreateStyleAnimations(const TStyleNodeDesc &desc, TControl *target)
{
    for (const auto &child : desc.Children)
        if (child->Class->Kind == TStyleClass::Animation)
            child->ApplyTo(child->Class->CreateAnimation(target));
}
