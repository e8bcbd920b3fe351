#include "TStylePresentation.h"

#include "TControl.h"

#include <QPainter>
#include <QWidget>

TStylePresentation::TStylePresentation(TStyleResource resource, QWidget *host)
    : FResource(std::move(resource))
    , FNodes(new TNodeState[FResource->BuiltCount])
{
    for (int i = 0; i < FResource->BuiltCount; ++i)
        FNodes[i].Owner = this;
    // Pre-order, as the nodes are numbered.
    auto build = [&](const TStyleNodeDesc &node, auto &&self) -> void {
        TNodeState &state = FNodes[node.Index];
        state.Desc = &node;
        if (node.Class->Kind() == TStyleClass::Control) {
            TControl *control = node.Class->CreateControl(host);
            control->SetStyleName(node.StyleName);
            // Nodes with a style name carry the same component name until someone renames them.
            control->setObjectName(node.StyleName);
            node.ApplyTo(control);
            // The node's description makes its animations: it lives as long as the resource,
            // which this presentation holds until it has let the control go.
            control->SetAnimationSource(&node);
            // Under a host not on screen yet, a new part is shown with it anyway; showing each
            // part itself cost a fifth of building an item.
            if (host->isVisible())
                control->show();
            state.Control = control;
            ++FControlCount;
        }
        for (const TStyleNodeDesc *child : node.BuiltChildren)
            self(*child, self);
    };
    if (FResource->BuiltCount > 0)
        build(*FResource, build);
}

TStylePresentation::~TStylePresentation()
{
    // A control may be the one whose event is being handled right now (a click that rebuilt
    // its item), so it goes at the next turn of the loop; hidden at once, it no longer shows.
    for (int i = 0; i < FResource->BuiltCount; ++i)
        if (TControl *control = FNodes[i].Control) {
            control->SetAnimationSource(nullptr);
            control->StopAnimations();
            control->hide();
            control->deleteLater();
        }
}

TAlignInput TStylePresentation::TNodeState::AlignInput() const
{
    if (Control)
        return Control->AlignInput();
    const TStyleElement *element = Element();
    return {element->Align, element->Margins, element->DesignRect, element->TakesSpace()};
}

void TStylePresentation::TNodeState::SetAlignedRect(const QRect &rect)
{
    Rect = rect;
    if (Control)
        Control->setGeometry(rect);
}

void TStylePresentation::Paint(QPainter &painter, const TStylePaintContext &context) const
{
    for (int i = 0; i < FResource->BuiltCount; ++i) {
        const TNodeState &state = FNodes[i];
        if (state.Desc->Class->Kind() == TStyleClass::Element && state.Element()->TakesSpace())
            state.Element()->Paint(painter, QRectF(state.Rect), context);
    }
}

TControl *TStylePresentation::FindControl(const QString &styleName) const
{
    for (int i = 0; i < FResource->BuiltCount; ++i)
        if (TControl *control = FNodes[i].Control)
            if (control->StyleName() == styleName)
                return control;
    return nullptr;
}

bool TStylePresentation::ApplyStyleData(const QString &key, const QVariant &value)
{
    for (int i = 0; i < FResource->BuiltCount; ++i) {
        TNodeState &state = FNodes[i];
        const TStyleNodeDesc &node = *state.Desc;
        if (TControl *control = state.Control) {
            if (control->StyleName() != key || control->metaObject()->indexOfProperty("Text") < 0)
                continue;
            control->setProperty("Text", value);
            return true;
        }
        if (node.StyleName != key || !node.Prototype)
            continue;
        const int index = node.Prototype->MetaObject()->indexOfProperty("Text");
        if (index < 0)
            continue;
        if (!state.OwnElement)
            state.OwnElement = node.Prototype->Clone();
        node.Prototype->MetaObject()->property(index).writeOnGadget(state.OwnElement.get(), value);
        return true;
    }
    return false;
}

QRect TStylePresentation::NodeRect(const QString &styleName) const
{
    for (int i = 0; i < FResource->BuiltCount; ++i)
        if (FNodes[i].Desc->StyleName == styleName)
            return FNodes[i].Rect;
    return QRect();
}

std::vector<TControl *> TStylePresentation::Controls() const
{
    std::vector<TControl *> controls;
    for (int i = 0; i < FResource->BuiltCount; ++i)
        if (TControl *control = FNodes[i].Control)
            controls.push_back(control);
    return controls;
}

std::unique_ptr<TControlState[]> TStylePresentation::ControlStates() const
{
    auto states = std::make_unique<TControlState[]>(size_t(FControlCount));
    // Counted by node, so that a control deleted by someone else shifts no other's state.
    int k = 0;
    for (int i = 0; i < FResource->BuiltCount; ++i)
        if (FNodes[i].Desc->Class->Kind() == TStyleClass::Control) {
            if (TControl *control = FNodes[i].Control)
                states[size_t(k)] = control->CurrentState();
            ++k;
        }
    return states;
}

void TStylePresentation::BindControls(TControlState *states)
{
    int k = 0;
    for (int i = 0; i < FResource->BuiltCount; ++i)
        if (FNodes[i].Desc->Class->Kind() == TStyleClass::Control) {
            if (TControl *control = FNodes[i].Control)
                control->BindState(states ? &states[k] : nullptr);
            ++k;
        }
}
