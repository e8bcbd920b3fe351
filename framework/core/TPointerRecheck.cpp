#include "TPointerRecheck.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void TPointerRecheck::Later()
{
    if (FPending || !FArea->underMouse())
        return;
    FPending = true;
    // The area is the context: a recheck asked for by an area gone is dropped with it.
    QMetaObject::invokeMethod(FArea, [this] { Now(); }, Qt::QueuedConnection);
}

void TPointerRecheck::Now()
{
    FPending = false;
    QWindow *window = FArea->window()->windowHandle();
    if (!window || !FArea->isVisible() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    // A move to where the pointer is lets Qt do what a real move does: one hit test, Leave
    // and Enter for the parts that changed, their cursor, and the hint timer.
    const QPoint global = QCursor::pos(window->screen());
    const QPoint local = window->mapFromGlobal(global);
    if (!QRect(QPoint(), window->size()).contains(local))
        return; // the window went from under the pointer: its own Leave follows
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
}
