#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// A window manager's close of a window that a modal box blocks (its close button, a close from
// the task bar) is dropped by Qt: the window never hears of it, and the program goes on running
// once the box is gone. While installed, this answers such a request as Qt answers a logout:
// the boxes are closed, newest first, then the window. Closing the main window ends the program.
// Installed as a native event filter, it sees the request as the platform delivers it:
// WM_DELETE_WINDOW on X11, WM_CLOSE on Windows. Requests to windows that nothing blocks are
// Qt's, as before.
class TCloseRequestHandler : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};

// A Wayland compositor's close of a window (xdg_toplevel.close) reaches a window that a modal
// box blocks as a close event, under the open box, whose exec() then has no window to return
// to. While installed on the application, this answers such a close as the handler above
// answers a window manager's: the boxes are closed, newest first, then the window.
class TBlockedCloseFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
