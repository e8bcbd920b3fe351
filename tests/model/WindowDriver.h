#pragma once

// Helpers shared by the window-level reliability tests: they drive a real TForm2 the way a
// user would (clicks land on whatever is under the point, boxes are answered) and settle the
// event queue so that the window can be compared with what was expected.

#include "TControl.h"
#include "TFloatAnimation.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "Unit2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace WindowDriver {

// Answers every message box that opens while it lives: records the text, then clicks OK. It
// polls from the box's own event loop, so a handler blocked in ShowMessage gets its answer.
class TMessageAnswerer : public QObject
{
public:
    TMessageAnswerer()
    {
        connect(&FTimer, &QTimer::timeout, this, &TMessageAnswerer::Poll);
        FTimer.start(0);
    }
    QStringList Texts;

private:
    void Poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        Texts << box->text();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }
    QTimer FTimer;
};

// Runs what is queued, deferred deletes included, so that no half-done work remains.
inline void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A left click at a point of the window, delivered to the widget found there (so widgets that
// are transparent for the mouse let it through, as the window system would).
inline QWidget *ClickAt(QWidget *window, const QPoint &windowPos)
{
    QWidget *target = window->childAt(windowPos);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, windowPos));
    return target;
}

inline QPoint CentreIn(QWidget *window, const QWidget *widget)
{
    return widget->mapTo(window, widget->rect().center());
}

inline TControl *Part(const TListBoxItem *item, const char *styleName)
{
    TControl *part = nullptr;
    item->FindStyleResource<TControl>(QString::fromLatin1(styleName), part);
    return part;
}

inline bool AnyRunning(const QObject *root)
{
    for (const TFloatAnimation *animation : root->findChildren<TFloatAnimation *>())
        if (animation->Running())
            return true;
    return false;
}

inline void SendEnter(QWidget *widget)
{
    const QPointF local(widget->rect().center());
    QEnterEvent enter(local, local, widget->mapToGlobal(local));
    QCoreApplication::sendEvent(widget, &enter);
}

inline void SendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// Shows the window, makes it active (message boxes take it as their parent) and waits for it.
inline bool ShowActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitForWindowActive(window);
}

} // namespace WindowDriver
