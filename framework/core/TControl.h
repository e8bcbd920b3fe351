#pragma once

#include "FrameworkTypes.h"
#include "TAlignedLayout.h"

#include <QMarginsF>
#include <QMetaMethod>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class TControl;

// Makes a control's animations when a trigger first concerns them: whoever built the control
// from a description of it. It must outlive the control or be taken from it first.
class TAnimationSource
{
public:
    virtual void CreateAnimations(TControl *target) const = 0;

protected:
    ~TAnimationSource() = default;
};

// What a control shows and does that outlives its widget: the part of a list row is a widget
// only while its row is realized, and keeps this in between (see TControl::BindState). The
// route is a method of the receiver's class taken as one of QObject's, so that one state fits
// every receiver; it ends with the receiver.
struct TControlState {
    QString Name;
    QString Hint;
    TCursor Cursor = crDefault;
    double Opacity = 1.0;
    double RotationAngle = 0.0;
    QPointer<QObject> Receiver;
    void (QObject::*Method)(QObject *) = nullptr;
};

// Base of the framework's own visual controls. The component name is the QObject objectName;
// the style name (the key that finds a part inside a templated presentation) is separate, so
// renaming a part never breaks a look-up by its style name.
//
// HitTest off makes the control transparent for the mouse: presses go to what lies beneath.
// A hit-testable control takes its presses itself and raises OnClick when a press is released
// over it. Opacity and RotationAngle are properties so that animations can drive them by name.
class TControl : public QWidget, public TAlignedWidget, public TTabOrdered
{
    Q_OBJECT
    Q_PROPERTY(QString StyleName READ StyleName WRITE SetStyleName)
    T_ALIGNED_WIDGET_PROPERTIES
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool HitTest READ HitTest WRITE SetHitTest)
    Q_PROPERTY(Framework::TCursor Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    T_TAB_ORDER_PROPERTY
    Q_PROPERTY(double Opacity READ Opacity WRITE SetOpacity)
    Q_PROPERTY(double RotationAngle READ RotationAngle WRITE SetRotationAngle)
    Q_PROPERTY(bool IsMouseOver READ IsMouseOver)

public:
    explicit TControl(QWidget *parent = nullptr);
    ~TControl() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name);

    QString StyleName() const { return FStyleName; }
    void SetStyleName(const QString &name) { FStyleName = name; }

    // Align, Margins, Position, Size and DesignRect come from TAlignedWidget, TabOrder from
    // TTabOrdered.
    double Height() const { return DesignRect().height(); }
    void SetHeight(double height) { SetSize(QSizeF(DesignRect().width(), height)); }

    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible) { setVisible(visible); }

    bool HitTest() const { return FHitTest; }
    void SetHitTest(bool hitTest);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString &hint);

    double Opacity() const { return FOpacity; }
    void SetOpacity(double opacity);
    double RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(double angle);

    bool IsMouseOver() const { return FIsMouseOver; }

    // OnClick := method of receiver. The route replaces any earlier one and ends with the
    // receiver.
    template <class Receiver>
    void SetOnClick(Receiver *receiver, void (Receiver::*method)(QObject *))
    {
        SetClickRoute(receiver, static_cast<void (QObject::*)(QObject *)>(method));
    }
    void ClearOnClick() { SetClickRoute(nullptr, nullptr); }
    bool HasOnClick() const { return isSignalConnected(QMetaMethod::fromSignal(&TControl::OnClick)); }
    // Raises OnClick with this control as Sender, as a click released over it does.
    void Click() { Q_EMIT OnClick(this); }

    // What makes this control's animations, once, on the first trigger that concerns them;
    // null for none.
    void SetAnimationSource(const TAnimationSource *source) { FAnimationSource = source; }

    // Stops every animation of this control and of its child controls.
    void StopAnimations();

    // Binds the control to state: the control takes on its name, hint, cursor, opacity,
    // rotation and click route, and from now on writes every change of them into it, so that
    // another control bound to it later looks and acts the same. Null unbinds; the state
    // must outlive the binding.
    void BindState(TControlState *state);
    // What the control has now, as a state to bind to.
    TControlState CurrentState() const;

Q_SIGNALS:
    // Raised with this control as Sender when it is clicked.
    void OnClick(QObject *Sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void SetIsMouseOver(bool over);

private:
    void RaiseTrigger(const QString &property);
    void SetClickRoute(QObject *receiver, void (QObject::*method)(QObject *));
    void ApplyClickRoute(QObject *receiver, void (QObject::*method)(QObject *));

    QString FStyleName;
    const TAnimationSource *FAnimationSource = nullptr;
    TControlState *FState = nullptr;
    QPointer<QObject> FReceiver;
    void (QObject::*FMethod)(QObject *) = nullptr;
    double FOpacity = 1.0;
    double FRotationAngle = 0.0;
    TCursor FCursor = crDefault;
    bool FHitTest = true;
    bool FIsMouseOver = false;
    bool FPressed = false;
    bool FAnimationsMade = false;
};

// Maps a framework cursor value to Qt's pointer shape (crHelp: the arrow with a question mark).
Qt::CursorShape CursorShapeOf(TCursor cursor);

// Tells assistive technology that the name of object changed; costs nothing while no
// assistive technology is active, and nothing for what is not on screen.
void NotifyAccessibleNameChanged(QObject *object);
