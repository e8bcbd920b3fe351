#include "TCloseRequests.h"

#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#if defined(FRAMEWORK_WITH_XCB)
#include <cstdlib>
#include <xcb/xcb.h>
#endif
#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

QWindow *TopLevelWindowWithId(WId id)
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->handle() && window->winId() == id) // winId() would make a missing one
            return window;
    return nullptr;
}

#if defined(FRAMEWORK_WITH_XCB)
xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window that an X11 WM_DELETE_WINDOW message is for, or null for any other event.
QWindow *X11CloseRequestTarget(void *message)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return nullptr;
    const auto *client = static_cast<const xcb_client_message_event_t *>(message);
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (client->format != 32 || !x11)
        return nullptr;
    // Looked up on the first client message of a connection, not at start-up: most runs never
    // see one.
    static xcb_connection_t *connection = nullptr;
    static xcb_atom_t protocols = XCB_ATOM_NONE;
    static xcb_atom_t deleteWindow = XCB_ATOM_NONE;
    if (connection != x11->connection()) {
        connection = x11->connection();
        protocols = InternAtom(connection, "WM_PROTOCOLS");
        deleteWindow = InternAtom(connection, "WM_DELETE_WINDOW");
    }
    if (protocols == XCB_ATOM_NONE || client->type != protocols || client->data.data32[0] != deleteWindow)
        return nullptr;
    return TopLevelWindowWithId(WId(client->window));
}
#endif

QWindow *CloseRequestTarget(const QByteArray &eventType, void *message)
{
#if defined(FRAMEWORK_WITH_XCB)
    if (eventType == "xcb_generic_event_t")
        return X11CloseRequestTarget(message);
#endif
#if defined(Q_OS_WIN)
    if (eventType == "windows_generic_MSG") {
        const MSG *msg = static_cast<const MSG *>(message);
        return msg->message == WM_CLOSE ? TopLevelWindowWithId(WId(msg->hwnd)) : nullptr;
    }
#endif
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return nullptr;
}

// Closes the modal boxes, newest first, then target; a box that refuses to close keeps the
// window open too.
void CloseWithItsBoxes(const QPointer<QWindow> &target)
{
    std::vector<const QWidget *> tried;
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (!target || modal->windowHandle() == target)
            break;
        if (std::find(tried.begin(), tried.end(), modal) != tried.end())
            return;
        tried.push_back(modal);
        if (!modal->close())
            return;
    }
    if (!target)
        return;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == target) {
            widget->close();
            return;
        }
}

} // namespace

bool TCloseRequestHandler::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    QWindow *target = CloseRequestTarget(eventType, message);
    QWindow *modal = QGuiApplication::modalWindow();
    // Only requests that Qt is about to drop: those to a window that a modal box blocks.
    if (target && modal && modal != target) {
        // Out of the platform's event handling first, like any reaction to input.
        QMetaObject::invokeMethod(
            qApp, [window = QPointer<QWindow>(target)] { CloseWithItsBoxes(window); }, Qt::QueuedConnection);
    }
    return false; // Qt sees the request as before
}

bool TBlockedCloseFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The compositor's close comes to the window itself, spontaneous; its widget would hear of
    // it next, and the box after it.
    if (event->type() != QEvent::Close || !event->spontaneous() || !watched->isWindowType())
        return false;
    auto *window = static_cast<QWindow *>(watched);
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal->windowHandle() == window)
        return false;
    event->ignore();
    QMetaObject::invokeMethod(
        qApp, [target = QPointer<QWindow>(window)] { CloseWithItsBoxes(target); }, Qt::QueuedConnection);
    return true;
}
