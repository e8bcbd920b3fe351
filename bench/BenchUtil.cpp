/*
 * Supplies the probes with clock and memory readings, bounded waits that keep the event loop
 * turning, and result lines on standard output. Both waits alternate short event passes with a
 * one-millisecond sleep, so they can overrun their limit by the length of one pass. The watcher
 * and the counter are event filters that only observe, and let every event through.
 */
#include "BenchUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <malloc.h>
#include <ctime>
#include <unistd.h>

std::int64_t MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::int64_t ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field is the resident size in pages, hence the multiplication by the page size.
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

std::int64_t PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

std::int64_t HeapBytes()
{
    return std::int64_t(mallinfo2().uordblks);
}

namespace {
class TFirstPaintWatcher : public QObject
{
public:
    explicit TFirstPaintWatcher(QWidget *target) : FTarget(target) { target->installEventFilter(this); }
    bool Painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FTarget && event->type() == QEvent::Paint)
            Painted = true;
        return false;
    }

private:
    QWidget *FTarget;
};
} // namespace

bool WaitForFirstPaint(QWidget *widget, int timeoutMs)
{
    // The watcher sees only paints delivered from here on. If the widget was painted earlier and
    // nothing repaints it, the wait runs to its timeout and returns false.
    TFirstPaintWatcher watcher(widget);
    QElapsedTimer clock;
    clock.start();
    while (!watcher.Painted && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return watcher.Painted;
}

void ProcessEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

void ReportValue(const char *key, double value)
{
    // Seventeen significant digits let the reader recover the exact double.
    std::printf("@%s=%.17g\n", key, value);
    std::fflush(stdout);
}

void ReportText(const char *key, const QString &text)
{
    std::printf("@%s=%s\n", key, qUtf8Printable(text));
    std::fflush(stdout);
}

TTimerEventCounter::TTimerEventCounter(const QObject *ignored, QObject *parent)
    : QObject(parent)
    , FIgnored(ignored)
{
    // A filter on the application object sees events for all objects of the main thread, not just
    // one widget.
    QCoreApplication::instance()->installEventFilter(this);
}

TTimerEventCounter::~TTimerEventCounter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

QStringList TTimerEventCounter::Receivers() const
{
    // The set has no fixed order, so sorting keeps reports comparable between runs.
    QStringList names = FReceivers.values();
    names.sort();
    return names;
}

bool TTimerEventCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Timer && watched != FIgnored) {
        ++FTimerEvents;
        FReceivers.insert(QString::fromLatin1(watched->metaObject()->className()));
    } else if (event->type() == QEvent::Paint) {
        ++FPaintEvents;
    }
    return false;
}
