/*
 * Keeps what a control shows and does in step in two places: the widget's own fields and, while
 * one is bound, a state that outlives it. Setters write both, while BindState copies a state onto
 * the widget. Pointer events feed the pressed and hover flags; a hover change raises a trigger
 * that creates the animations on first need and starts or stops them. An animation of opacity or
 * rotation comes back through the same setters, so its values reach the bound state too.
 */
#include "TControl.h"

#include "TFloatAnimation.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

TControl::TControl(QWidget *parent)
    : QWidget(parent)
    , TAlignedWidget(this)
{
}

TControl::~TControl() = default;

void TControl::SetName(const QString &name)
{
    setObjectName(name);
    if (FState)
        FState->Name = name;
}

void TControl::SetHint(const QString &hint)
{
    setToolTip(hint);
    if (FState)
        FState->Hint = hint;
}

void TControl::SetClickRoute(QObject *receiver, void (QObject::*method)(QObject *))
{
    ApplyClickRoute(receiver, method);
    if (FState) {
        FState->Receiver = receiver;
        FState->Method = method;
    }
}

void TControl::ApplyClickRoute(QObject *receiver, void (QObject::*method)(QObject *))
{
    // The last test looks at the signal's real connections: clearing a control whose OnClick was
    // connected directly still gets to the disconnect.
    if (FReceiver == receiver && FMethod == method && (receiver != nullptr) == HasOnClick())
        return;
    disconnect(this, &TControl::OnClick, nullptr, nullptr);
    FReceiver = receiver;
    FMethod = method;
    if (receiver && method)
        connect(this, &TControl::OnClick, receiver, method);
}

void TControl::BindState(TControlState *state)
{
    // Unbound first, or the setters below would write the new state's values into the old one.
    FState = nullptr;
    if (state) {
        if (objectName() != state->Name)
            setObjectName(state->Name);
        if (toolTip() != state->Hint)
            setToolTip(state->Hint);
        if (FCursor != state->Cursor)
            SetCursor(state->Cursor);
        SetOpacity(state->Opacity);
        SetRotationAngle(state->RotationAngle);
        // A receiver that has been destroyed reads as null here; its leftover method is dropped
        // with it.
        ApplyClickRoute(state->Receiver, state->Receiver ? state->Method : nullptr);
    }
    FState = state;
}

TControlState TControl::CurrentState() const
{
    TControlState state;
    state.Name = objectName();
    state.Hint = toolTip();
    state.Cursor = FCursor;
    state.Opacity = FOpacity;
    state.RotationAngle = FRotationAngle;
    state.Receiver = FReceiver;
    state.Method = FReceiver ? FMethod : nullptr;
    return state;
}

void TControl::SetHitTest(bool hitTest)
{
    FHitTest = hitTest;
    // Qt applies this attribute to the child widgets as well.
    setAttribute(Qt::WA_TransparentForMouseEvents, !hitTest);
}

void TControl::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    if (FState)
        FState->Cursor = cursor;
    // Unsetting lets the parent's cursor show; CursorShapeOf would force an arrow.
    if (cursor == crDefault)
        unsetCursor();
    else
        setCursor(CursorShapeOf(cursor));
}

void TControl::SetOpacity(double opacity)
{
    opacity = qBound(0.0, opacity, 1.0);
    // The comparison is relative, so against 0 even the smallest difference counts as a change.
    if (qFuzzyCompare(FOpacity, opacity))
        return;
    FOpacity = opacity;
    if (FState)
        FState->Opacity = opacity;
    update();
}

void TControl::SetRotationAngle(double angle)
{
    // Angles are not wrapped: 0 and 360 are different values.
    if (qFuzzyCompare(FRotationAngle, angle))
        return;
    FRotationAngle = angle;
    if (FState)
        FState->RotationAngle = angle;
    update();
}

void TControl::StopAnimations()
{
    // The search is recursive, unlike the one in RaiseTrigger. Animations that were started jump
    // to their final value.
    for (auto *animation : findChildren<TFloatAnimation *>())
        animation->StopAnimation();
}

void TControl::mousePressEvent(QMouseEvent *event)
{
    // A press queued before the control went off screen (its item removed) clicks nothing.
    if (event->button() != Qt::LeftButton || !isVisible()) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    FPressed = true;
    event->accept();
}

void TControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Read and cleared before Click(), after which this object may be gone.
    const bool wasPressed = FPressed;
    FPressed = false;
    event->accept();
    // A control 100 pixels wide covers x 0 to 99, so a release at 99.6 rounds to 100 and does not
    // click.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    // Nothing of this object may be used past Click(): a handler can close the window.
}

void TControl::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    SetIsMouseOver(true);
}

void TControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    SetIsMouseOver(false);
}

void TControl::hideEvent(QHideEvent *event)
{
    // A control that disappears under the pointer gets no Leave.
    QWidget::hideEvent(event);
    SetIsMouseOver(false);
    // Without this, a press before hiding could pair with a release after showing again.
    FPressed = false;
}

void TControl::SetIsMouseOver(bool over)
{
    if (FIsMouseOver == over)
        return;
    // Stored before the trigger is raised, because animations read the property back to decide
    // whether to start or stop.
    FIsMouseOver = over;
    RaiseTrigger(QStringLiteral("IsMouseOver"));
}

void TControl::RaiseTrigger(const QString &property)
{
    // While there is no source the flag stays false, so one set later is still used.
    if (FAnimationSource && !FAnimationsMade) {
        FAnimationsMade = true;
        FAnimationSource->CreateAnimations(this);
    }
    // Direct children only: an animation drives its parent, and child controls raise their own
    // triggers.
    for (auto *animation : findChildren<TFloatAnimation *>(Qt::FindDirectChildrenOnly))
        animation->ProcessTrigger(this, property);
}

Qt::CursorShape CursorShapeOf(TCursor cursor)
{
    switch (cursor) {
    case Framework::crArrow: return Qt::ArrowCursor;
    case Framework::crCross: return Qt::CrossCursor;
    case Framework::crIBeam: return Qt::IBeamCursor;
    case Framework::crSizeAll: return Qt::SizeAllCursor;
    case Framework::crHourGlass: return Qt::WaitCursor;
    case Framework::crNo: return Qt::ForbiddenCursor;
    case Framework::crHelp: return Qt::WhatsThisCursor;
    case Framework::crHandPoint: return Qt::PointingHandCursor;
    case Framework::crDefault: break;
    }
    return Qt::ArrowCursor;
}

void NotifyAccessibleNameChanged(QObject *object)
{
    if (!QAccessible::isActive())
        return;
    // Nothing to announce for what is not on screen (parts being built, windows not shown).
    if (auto *widget = qobject_cast<QWidget *>(object); !widget || !widget->isVisible())
        return;
    // The event carries no name, so call this after the new one is in place.
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
