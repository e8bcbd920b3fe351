/*
 * Drives real windows through Qt's test library: waits for them, clicks in them, grabs their
 * pixels and checks what stays open.
 */
#include "Windows.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

bool ShowAndActivate(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QWidgetList VisibleTopLevels(const QWidget *except)
{
    QWidgetList left;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != except && widget->isVisible() && !widget->inherits("QTipLabel"))
            left << widget;
    return left;
}

void VerifyNothingLeftOpen(const QWidget *except)
{
    // A failed check macro returns from this function only, so the calling test runs on.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(VisibleTopLevels(except), QWidgetList());
}

void Settle()
{
    QCoreApplication::processEvents();
    // processEvents can leave deferred deletes pending, so they are sent explicitly; the last pass
    // runs what the deletions queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void ClickThroughWindow(QWidget *target, const QPoint &local)
{
    QWidget *window = target->window();
    // windowHandle() is null until the window has been made native, so show the window first.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(window, local));
}

void ClickCentreThroughWindow(QWidget *target)
{
    ClickThroughWindow(target, target->rect().center());
}

QWidget *ClickChildAt(QWidget *window, const QPoint &windowPos)
{
    QWidget *target = window->childAt(windowPos);
    // childAt gives null where no child lies, and the window then takes the click itself.
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, windowPos));
    return target;
}

QImage OnScreen(const QWidget *widget)
{
    const QWidget *window = widget->window();
    const QRect area(widget->mapTo(window, QPoint()), widget->size());
    return window->screen()->grabWindow(window->winId(), area.x(), area.y(), area.width(), area.height()).toImage();
}

QPoint CentreIn(const QWidget *window, const QWidget *widget)
{
    return widget->mapTo(window, widget->rect().center());
}
