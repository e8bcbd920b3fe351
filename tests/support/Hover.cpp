/*
 * Delivers enter and leave events straight to a widget with sendEvent, so its handlers have run
 * when the helper returns, and lists the running animations below an object.
 */
#include "Hover.h"

#include "TFloatAnimation.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>

void SendEnter(QWidget *widget)
{
    const QPointF local = QRectF(widget->rect()).center();
    QEnterEvent enter(local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local));
    QCoreApplication::sendEvent(widget, &enter);
}

void SendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

QList<TFloatAnimation *> RunningAnimations(const QObject *root)
{
    QList<TFloatAnimation *> running;
    // findChildren searches all depths but leaves out root itself.
    for (TFloatAnimation *animation : root->findChildren<TFloatAnimation *>())
        if (animation->Running())
            running << animation;
    return running;
}

bool AnyRunning(const QObject *root)
{
    return !RunningAnimations(root).isEmpty();
}
