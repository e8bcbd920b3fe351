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
            node.NoteBuilt(control);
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
            const int index = CachedPropertyIndex(control->metaObject(), "Text");
            if (control->StyleName() != key || index < 0)
                continue;
            // The item's style data, not a write on the part: the item keeps it as such.
            if (!control->IsKept("Text")) {
                const TControl::TUnkept quiet(control);
                CachedProperty(control->metaObject(), index).write(control, value);
            }
            return true;
        }
        if (node.StyleName != key || !node.Prototype)
            continue;
        const QMetaObject *meta = node.Prototype->MetaObject();
        const int index = CachedPropertyIndex(meta, "Text");
        if (index < 0)
            continue;
        const QMetaProperty &text = CachedProperty(meta, index);
        // A row shown again for the item it showed last has the text already.
        if (state.OwnElement && text.readOnGadget(state.OwnElement.get()) == value)
            return true;
        if (!state.OwnElement)
            state.OwnElement = node.Prototype->Clone();
        text.writeOnGadget(state.OwnElement.get(), value);
        return true;
    }
    return false;
}

void TStylePresentation::ResetStyleData(const QString &key)
{
    for (int i = 0; i < FResource->BuiltCount; ++i) {
        TNodeState &state = FNodes[i];
        if (TControl *control = state.Control) {
            const int index = CachedPropertyIndex(control->metaObject(), "Text");
            if (control->StyleName() != key || index < 0)
                continue;
            const TControl::TUnkept quiet(control);
            CachedProperty(control->metaObject(), index).write(control, state.Desc->TemplateValue(control, index));
            return;
        }
        if (state.Desc->StyleName == key && state.OwnElement) {
            state.OwnElement.reset();
            return;
        }
    }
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

template <class Visit>
void TStylePresentation::ForEachControlState(TPartState *states, Visit visit)
{
    // Counted by node, so that a control deleted by someone else shifts no other's state.
    int k = 0;
    for (int i = 0; i < FResource->BuiltCount; ++i) {
        TNodeState &node = FNodes[i];
        if (node.Desc->Class->Kind() != TStyleClass::Control)
            continue;
        TPartState &state = states[k++];
        if (TControl *control = node.Control)
            visit(node, *control, state);
    }
}

void TStylePresentation::ShowStates(TPartState *states)
{
    ForEachControlState(states, [](TNodeState &node, TControl &control, TPartState &state) {
        const TPartValues *values = state.Values.data();
        const TPartValues *shown = node.Shown.data();
        if (values != shown && !(values && shown && *values == *shown))
            control.Show(values, shown);
        node.Shown = state.Values;
        if (state.Name.isNull()) {
            if (control.objectName() != node.Desc->StyleName)
                control.setObjectName(node.Desc->StyleName);
        } else if (control.objectName() != state.Name.View()) {
            control.setObjectName(state.Name.ToString());
        }
        control.BindState(&state);
    });
}

void TStylePresentation::BindStates(TPartState *states)
{
    ForEachControlState(states, [](TNodeState &, TControl &control, TPartState &state) { control.BindState(&state); });
}

void TStylePresentation::UnbindControls()
{
    for (int i = 0; i < FResource->BuiltCount; ++i) {
        TNodeState &node = FNodes[i];
        TControl *control = node.Control;
        if (!control || !control->State())
            continue;
        // Stopped while bound: where the animations leave the control is the item's.
        control->StopAnimations();
        node.Shown = control->State()->Values;
        control->BindState(nullptr);
    }
}

void TStylePresentation::SetParked(bool parked)
{
    if (FParked == parked)
        return;
    FParked = parked;
    for (int i = 0; i < FResource->BuiltCount; ++i) {
        TNodeState &node = FNodes[i];
        TControl *control = node.Control;
        if (!control)
            continue;
        const TControl::TUnkept quiet(control);
        // A control not shown yet under a hidden host would show with it.
        const bool wouldShow = !control->isHidden() || !control->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (parked && wouldShow) {
            control->hide();
            node.ParkedHidden = true;
        } else if (!parked && node.ParkedHidden) {
            control->show();
            node.ParkedHidden = false;
        }
    }
}
