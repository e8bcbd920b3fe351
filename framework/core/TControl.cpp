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

void TControl::SetHitTest(bool hitTest)
{
    FHitTest = hitTest;
    setAttribute(Qt::WA_TransparentForMouseEvents, !hitTest);
}

void TControl::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    if (cursor == crDefault)
        unsetCursor();
    else
        setCursor(CursorShapeOf(cursor));
}

void TControl::SetOpacity(double opacity)
{
    opacity = qBound(0.0, opacity, 1.0);
    if (qFuzzyCompare(FOpacity, opacity))
        return;
    FOpacity = opacity;
    update();
}

void TControl::SetRotationAngle(double angle)
{
    if (qFuzzyCompare(FRotationAngle, angle))
        return;
    FRotationAngle = angle;
    update();
}

void TControl::StopAnimations()
{
    for (auto *animation : findChildren<TFloatAnimation *>())
        animation->StopAnimation();
}

void TControl::mousePressEvent(QMouseEvent *event)
{
    // A press queued before the control went off screen (its item removed) clicks nothing.
    if (event->button() != Qt::LeftButton || !isVisible()) {
        event->ignore();
        return;
    }
    FPressed = true;
    event->accept();
}

void TControl::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = FPressed;
    FPressed = false;
    event->accept();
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
    FPressed = false;
}

void TControl::SetIsMouseOver(bool over)
{
    if (FIsMouseOver == over)
        return;
    FIsMouseOver = over;
    RaiseTrigger(QStringLiteral("IsMouseOver"));
}

void TControl::RaiseTrigger(const QString &property)
{
    if (FAnimationSource && !FAnimationsMade) {
        FAnimationsMade = true;
        FAnimationSource->CreateAnimations(this);
    }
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
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
