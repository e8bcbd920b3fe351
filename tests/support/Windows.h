#pragma once

// Windows in tests: showing one so that it takes input, finding what a test left on screen,
// settling the event queue, and clicks that land where a user's would.

#include <QImage>
#include <QPoint>
#include <QWidgetList>

class QWidget;

// Shows the window, waits until it is exposed, makes it active (message boxes take the active
// window as their parent) and waits for that too.
bool ShowAndActivate(QWidget *window);

// Shown top-level widgets other than except (leftover boxes and windows); tooltips, which hide
// on a timer of their own, do not count.
QWidgetList VisibleTopLevels(const QWidget *except = nullptr);

// Fails the current test when a modal box or a window other than except is still shown.
void VerifyNothingLeftOpen(const QWidget *except = nullptr);

// Runs what is queued, deferred deletes included, so that no half-done work remains.
void Settle();

// A left click at local (target's coordinates) delivered to the target's window, so that Qt's
// own hit-testing picks the receiver (controls with HitTest off let it through).
void ClickThroughWindow(QWidget *target, const QPoint &local);
void ClickCentreThroughWindow(QWidget *target);

// A left click at a point of the window, sent straight to the widget found there (widgets that
// are transparent for the mouse let it through). No pointer moves, so no hover starts. Returns
// the widget that got it.
QWidget *ClickChildAt(QWidget *window, const QPoint &windowPos);

// What the screen shows of widget now: its area of its window's backing store as the screen
// has it, not a fresh rendering of the widget (QWidget::grab()).
QImage OnScreen(const QWidget *widget);

// The centre of widget in window's coordinates.
QPoint CentreIn(const QWidget *window, const QWidget *widget);
