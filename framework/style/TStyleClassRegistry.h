#pragma once

#include <QMetaObject>
#include <QString>

#include <memory>
#include <variant>

class QObject;
class QWidget;
class TControl;
struct TStyleElement;

// A class that template data may name, with the one factory that makes it. Its kind follows
// from the factory: controls become widgets of the item, elements are light prototypes shared
// by every presentation, animations attach to the control they animate.
struct TStyleClass {
    using TControlFactory = TControl *(*)(QWidget *parent);
    using TElementFactory = std::unique_ptr<TStyleElement> (*)();
    using TAnimationFactory = QObject *(*)(QObject *target);
    enum TKind { Control, Element, Animation }; // in the order of Factory's alternatives

    QString Name;
    const QMetaObject *Meta = nullptr;
    std::variant<TControlFactory, TElementFactory, TAnimationFactory> Factory;

    TKind Kind() const { return TKind(Factory.index()); }
    TControl *CreateControl(QWidget *parent) const { return std::get<TControlFactory>(Factory)(parent); }
    std::unique_ptr<TStyleElement> CreateElement() const { return std::get<TElementFactory>(Factory)(); }
    QObject *CreateAnimation(QObject *target) const { return std::get<TAnimationFactory>(Factory)(target); }
};

// The class that template data names name (its run-time class name, "TLabel"), or null.
const TStyleClass *FindStyleClass(const QString &name);
