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
    for (int i = TControl::staticMetaObject.propertyOffset(); i < meta->propertyCount(); ++i)
        BuiltValues.push_back({i, meta->property(i).read(control)});
}

QVariant TStyleNodeDesc::TemplateValue(const TControl *target, int propertyIndex) const
{
    const char *name = target->metaObject()->property(propertyIndex).name();
    if (qstrcmp(name, "StyleName") == 0)
        return StyleName;
    if (qstrcmp(name, "Visible") == 0)
        return Visible;
    for (const auto &pair : BuiltValues)
        if (pair.first == propertyIndex)
            return pair.second;
    return QVariant();
}
