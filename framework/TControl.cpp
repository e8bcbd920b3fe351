/*
 * Implements the base widget of the layer: stored design values, clicks, hover state and triggers.
 * SetPosition and SetSize change an unaligned control directly, while for an aligned one they post
 * a layout request so that the parent places it. A click is a left press remembered in FPressed,
 * followed by a left release inside the control. Enter, leave and hide events meet in
 * SetIsMouseOver, which passes real changes to RaiseTrigger, where the animations react before
 * TriggerChanged is raised.
 */
#include "TControl.h"

#include "TFloatAnimation.h"
#include "TStylePresentation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

TControl::TControl(QWidget *parent)
    : QWidget(parent)
{
}

TControl::~TControl() = default;

void TControl::SetAlign(TAlignLayout align)
{
    if (FAlign == align)
        return;
    FAlign = align;
    RealignParent();
}

void TControl::SetMargins(const QMarginsF &margins)
{
    if (FMargins == margins)
        return;
    FMargins = margins;
    RealignParent();
}

void TControl::SetPosition(const QPointF &position)
{
    if (FDesignRect.topLeft() == position)
        return;
    // The design rectangle keeps the fraction while the widget gets whole pixels: (10.4, 3.6)
    // moves it to (10, 4).
    FDesignRect.moveTopLeft(position);
    if (FAlign == TAlignLayout::None)
        move(position.toPoint());
    else
        RealignParent();
    // Must follow the stored change: TLabel refits itself here, and TListBoxItem makes its list
    // renumber the rows.
    DesignRectChanged();
}

void TControl::SetSize(const QSizeF &size)
{
    if (FDesignRect.size() == size)
        return;
    FDesignRect.setSize(size);
    if (FAlign == TAlignLayout::None)
        resize(size.toSize());
    else
        RealignParent();
    DesignRectChanged();
}

void TControl::SetHitTest(bool hitTest)
{
    FHitTest = hitTest;
    setAttribute(Qt::WA_TransparentForMouseEvents, !hitTest);
}

void TControl::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    // Without a cursor of its own the widget shows the one of its parent.
    if (cursor == crDefault)
        unsetCursor();
    else
        setCursor(CursorShapeOf(cursor));
}

void TControl::SetOpacity(double opacity)
{
    // Clamped before the comparison, so 1.5 on an opaque control counts as 1.0 and causes no
    // repaint.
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
    // Searches the whole subtree, whereas RaiseTrigger looks at direct children only.
    for (auto *animation : findChildren<TFloatAnimation *>())
        animation->StopAnimation();
}

void TControl::RealignParent()
{
    // Coalesced by Qt: many changes in one event cycle cost one realignment. A hidden parent
    // places its children when it is shown.
    QWidget *parent = parentWidget();
    if (parent && parent->isVisible())
        QCoreApplication::postEvent(parent, new QEvent(QEvent::LayoutRequest));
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
    // Cleared before Click(), because no member may be written after it.
    FPressed = false;
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    // Nothing of this object may be used past Click(): a handler can close the window.
}

void TControl::Click()
{
    if (FOnClick) {
        const TNotifyEvent handler = FOnClick; // the handler may replace OnClick while it runs
        handler(this);
    }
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
    // A press cut short by hiding must not become a click when the control is shown again.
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
    if (FStyleDesc && !FStyleAnimationsMade) {
        // The animations are built on the first trigger and reused by later ones.
        FStyleAnimationsMade = true;
        CreateStyleAnimations(*FStyleDesc, this);
    }
    for (auto *animation : findChildren<TFloatAnimation *>(Qt::FindDirectChildrenOnly))
        animation->ProcessTrigger(this, property);
    Q_EMIT TriggerChanged(property);
}

Qt::CursorShape CursorShapeOf(TCursor cursor)
{
    switch (cursor) {
    case Fw::crArrow: return Qt::ArrowCursor;
    case Fw::crCross: return Qt::CrossCursor;
    case Fw::crIBeam: return Qt::IBeamCursor;
    case Fw::crSizeAll: return Qt::SizeAllCursor;
    case Fw::crHourGlass: return Qt::WaitCursor;
    case Fw::crNo: return Qt::ForbiddenCursor;
    case Fw::crHelp: return Qt::WhatsThisCursor;
    case Fw::crHandPoint: return Qt::PointingHandCursor;
    // SetCursor handles crDefault itself, so the arrow below serves other callers and values
    // outside the enum.
    case Fw::crDefault: break;
    }
    return Qt::ArrowCursor;
}
