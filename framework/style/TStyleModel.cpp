/*
 * Applies a template node's stored settings to live objects, in order, and makes animations from
 * its direct children only.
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
