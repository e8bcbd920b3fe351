#include "TStyleModel.h"

void TStyleNodeDesc::ApplyTo(QObject *object) const
{
    for (const TStyleProperty &p : Properties)
        p.Property.write(object, p.Value);
}
