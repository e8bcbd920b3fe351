#pragma once

// Helpers for tests that drive the main window TForm2: real modal boxes answered from a timer,
// clicks that go through the window's own hit-testing, and part look-ups.

#include "TListBoxItem.h"
#include "Unit2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <QWindow>

#include <functional>

// What a modal message box showed before it was answered.
struct TAnsweredMessageBox {
    QString Text;
    bool OnlyOkButton = false;
};

// Runs action; every application-modal QMessageBox that opens meanwhile is recorded and
// answered with OK. A box that is not a QMessageBox is left alone (the test then times out).
inline QVector<TAnsweredMessageBox> AnswerMessageBoxesDuring(const std::function<void()> &action)
{
    QVector<TAnsweredMessageBox> answered;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&answered] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        answered.push_back({box->text(), ok && box->buttons().size() == 1});
        if (ok)
            ok->click();
        else
            box->reject();
    });
    poll.start();
    action();
    return answered;
}

// A left click at local (target's coordinates) delivered to the target's window, so the window
// decides who takes it (controls with HitTest off let it through).
inline void ClickThroughWindow(QWidget *target, const QPoint &local)
{
    QWidget *window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(window, local));
}

inline void ClickCentreThroughWindow(QWidget *target)
{
    ClickThroughWindow(target, target->rect().center());
}

// Shown top-level widgets other than except (leftover boxes, tooltips, windows).
inline QWidgetList VisibleTopLevelsOtherThan(const QWidget *except)
{
    QWidgetList left;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != except && widget->isVisible() && !widget->inherits("QTipLabel"))
            left << widget;
    return left;
}

// The part of item with that style name, if it exists and is a T; null otherwise.
template <class T>
T *PartOf(const TListBoxItem *item, const QString &styleName)
{
    T *part = nullptr;
    item->FindStyleResource<T>(styleName, part);
    return part;
}

// Shows the window and waits until it can take input.
inline bool ShowAndActivate(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
