/*
 * Maps the class names allowed in template data to their meta-objects and factories. The table is
 * built on the first lookup and not changed afterwards, so the pointers handed out stay good while
 * the program runs and template nodes can keep them.
 */
#include "TStyleClassRegistry.h"

#include "TFloatAnimation.h"
#include "TImage.h"
#include "TLabel.h"
#include "TStyleElements.h"

#include <QHash>

namespace {

template <class T>
TStyleClass ControlClass()
{
    // Naming the factory type turns the lambda into that function pointer and so selects the
    // variant's alternative, from which Kind() is read.
    return {QString::fromLatin1(T::staticMetaObject.className()), &T::staticMetaObject,
            TStyleClass::TControlFactory([](QWidget *parent) -> TControl * { return new T(parent); })};
}

template <class T>
TStyleClass ElementClass()
{
    return {QString::fromLatin1(T::staticMetaObject.className()), &T::staticMetaObject,
            TStyleClass::TElementFactory([]() -> std::unique_ptr<TStyleElement> { return std::make_unique<T>(); })};
}

template <class T>
TStyleClass AnimationClass()
{
    return {QString::fromLatin1(T::staticMetaObject.className()), &T::staticMetaObject,
            TStyleClass::TAnimationFactory([](QObject *target) -> QObject * { return new T(target); })};
}

const QHash<QString, TStyleClass> &Registry()
{
    // Every class that template data may name, and only these.
    static const QHash<QString, TStyleClass> registry = [] {
        QHash<QString, TStyleClass> r;
        // A new class must be listed here with the helper for its kind, or lookups of its name
        // give null.
        for (const TStyleClass &c : {ControlClass<TLabel>(), ControlClass<TImage>(), ElementClass<TLayout>(),
                                     ElementClass<TGlyph>(), ElementClass<TActiveStyleTextObject>(),
                                     ElementClass<TCheckBox>(), ElementClass<TActiveStyleObject>(),
                                     AnimationClass<TFloatAnimation>()})
            r.insert(c.Name, c);
        return r;
    }();
    return registry;
}

} // namespace

const TStyleClass *FindStyleClass(const QString &name)
{
    const auto &registry = Registry();
    const auto it = registry.constFind(name);
    return it == registry.constEnd() ? nullptr : &it.value();
}
