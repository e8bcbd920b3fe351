#pragma once

#include <QObject>
#include <QMarginsF>
#include <QMetaEnum>
#include <QMetaType>
#include <QPointer>
#include <QString>

#include <functional>

// Value types shared by every control of the framework layer. They live in a Q_NAMESPACE so
// that template data and window descriptions can name them as text ("Top", "crHelp").
namespace Fw {
Q_NAMESPACE

// Where a control places itself inside its parent's content area.
enum class TAlignLayout {
    None, Top, Left, Right, Bottom, MostTop, MostBottom, MostLeft, MostRight,
    Client, Contents, Center, VertCenter, HorzCenter, Horizontal, Vertical
};
Q_ENUM_NS(TAlignLayout)

// Pointer shapes; the values are the ones callers store (crHelp is -20, crHandPoint -21).
enum TCursor {
    crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeAll = -22,
    crHourGlass = -11, crNo = -18, crHelp = -20, crHandPoint = -21
};
Q_ENUM_NS(TCursor)

// How a picture is drawn into its box.
enum class TImageWrapMode { Fit, Stretch, Original, Center, Tile, Place };
Q_ENUM_NS(TImageWrapMode)

// Horizontal placement of a text inside its box.
enum class TTextAlign { Leading, Center, Trailing };
Q_ENUM_NS(TTextAlign)

} // namespace Fw

Q_DECLARE_METATYPE(QMarginsF)

using Fw::TAlignLayout;
using Fw::TCursor;
using Fw::TImageWrapMode;
using Fw::TTextAlign;
using Fw::crDefault;
using Fw::crHelp;
using Fw::crHandPoint;

// An event handler: called with the object that raised the event as Sender.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// Binds a handler method to its receiver; the handler is skipped once the receiver is gone.
template <class Receiver>
TNotifyEvent MakeNotifyEvent(Receiver *receiver, void (Receiver::*method)(QObject *))
{
    QPointer<Receiver> guard(receiver);
    return [guard, method](QObject *sender) {
        if (guard)
            (guard.data()->*method)(sender);
    };
}

// Text of an enum value, "Top" for TAlignLayout::Top.
template <class E>
QString EnumToText(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value)));
}
