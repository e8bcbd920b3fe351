/*
 * Writes a template node's settings onto objects and answers what a control built from it started
 * with. Most answers come from a snapshot that NoteBuilt takes of the first such control, so it
 * must run after ApplyTo and before anything else writes on that control.
 */
#include "TStyleModel.h"

void TStyleNodeDesc::ApplyTo(QObject *object) const
{
    for (const TStyleProperty &p : Properties)
        p.Property.write(object, p.Value);
}

void TStyleNodeDesc::CreateAnimations(TControl *target) const
{
    for (const auto &child : Children)
        if (child->Class->Kind() == TStyleClass::Animation)
            child->ApplyTo(child->Class->CreateAnimation(target));
}

void TStyleNodeDesc::NoteBuilt(const TControl *control) const
{
    if (!BuiltValues.isEmpty())
        return;
    const QMetaObject *meta = control->metaObject();
    // Starting at TControl's own offset leaves out what its base classes declare; properties of
    // classes derived from it are recorded too.
    for (int i = TControl::staticMetaObject.propertyOffset(); i < meta->propertyCount(); ++i)
        BuiltValues.push_back({i, meta->property(i).read(control)});
}

QVariant TStyleNodeDesc::TemplateValue(const TControl *, int propertyIndex) const
{
    // Both are TControl's, at the same index in every class of control.
    static const int styleName = TControl::staticMetaObject.indexOfProperty("StyleName");
    static const int visible = TControl::staticMetaObject.indexOfProperty("Visible");
    if (propertyIndex == styleName)
        return StyleName;
    if (propertyIndex == visible)
        return Visible;
    for (const auto &pair : BuiltValues)
        if (pair.first == propertyIndex)
            return pair.second;
    return QVariant();
}
