#pragma once

// What the start-up yardsticks and the program's own start-up probe share: the monotonic time
// of the first paint event of a window, printed as "@painted_ns=...", and then the end of the
// loop. Under callgrind the count ends with the event pass of that first frame.

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <ctime>

// Installed on the application: reports the first paint of a window whose class inherits
// windowClass (any window when it is null), then quits.
class TFirstPaintReporter : public QObject
{
public:
    explicit TFirstPaintReporter(const char *windowClass = nullptr) : FWindowClass(windowClass) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (FDone || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        if (FWindowClass && !static_cast<QWidget *>(watched)->window()->inherits(FWindowClass))
            return false;
        FDone = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("@painted_ns=%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        if (RUNNING_ON_VALGRIND)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { CALLGRIND_TOGGLE_COLLECT; }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }

private:
    const char *FWindowClass;
    bool FDone = false;
};
