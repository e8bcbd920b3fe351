#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>

class QWidget;

// Nanoseconds on the system's monotonic clock, comparable between processes on one machine.
std::int64_t MonotonicNs();

// Resident set size of this process in bytes (/proc/self/statm).
std::int64_t ResidentBytes();

// Largest resident set size of this process so far, in bytes (VmHWM of /proc/self/status).
std::int64_t PeakResidentBytes();

// Bytes in use on the heap (glibc's allocator).
std::int64_t HeapBytes();

// Runs the event loop until widget has received its first paint event (true) or timeoutMs ran out.
bool WaitForFirstPaint(QWidget *widget, int timeoutMs = 5000);

// Runs the event loop for about ms milliseconds.
void ProcessEventsFor(int ms);

// Writes one "@key=value" result line that the parent process collects.
void ReportValue(const char *key, double value);
void ReportText(const char *key, const QString &text);

// Counts timer events delivered to every object of the main thread while it is installed on
// the application object; events for the ignored object (the counting window's own timer)
// are not counted.
class TTimerEventCounter : public QObject
{
public:
    explicit TTimerEventCounter(const QObject *ignored, QObject *parent = nullptr);
    ~TTimerEventCounter() override;

    int TimerEvents() const { return FTimerEvents; }
    int PaintEvents() const { return FPaintEvents; }
    // Class names of the objects that received the counted timer events.
    QStringList Receivers() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QObject *FIgnored;
    int FTimerEvents = 0;
    int FPaintEvents = 0;
    QSet<QString> FReceivers;
};
