#include "Probes.h"

#include "BenchUtil.h"
#include "LimitList.h"
#include "PeerList.h"

#include "TApplication.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "Unit2.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Largest number of child widgets that any widget under root holds.
int LargestFanOut(const QWidget *root)
{
    int largest = 0;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        int children = 0;
        for (const QObject *child : w->children())
            children += child->isWidgetType() ? 1 : 0;
        largest = std::max(largest, children);
    }
    return largest;
}

int VisibleWidgets(const QWidget *root)
{
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    return int(std::count_if(widgets.begin(), widgets.end(), [](const QWidget *w) { return w->isVisible(); }));
}

int RunningAnimations(const QObject *root)
{
    const QList<QAbstractAnimation *> animations = root->findChildren<QAbstractAnimation *>();
    return int(std::count_if(animations.begin(), animations.end(),
                             [](const QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; }));
}

void ReportLevers(const QWidget *window)
{
    ReportValue("largest_fan_out", LargestFanOut(window));
    ReportValue("visible_widgets", VisibleWidgets(window));
    ReportValue("widgets", window->findChildren<QWidget *>().size());
}

// Runs the steps, each followed by one pass of the event loop as a user's clicks would be, and
// reports the total, the part spent in the steps themselves (the rest is mostly repainting),
// and the first and last `window` steps.
void TimeSteps(int steps, int window, const std::function<void()> &step)
{
    std::vector<qint64> times;
    times.reserve(size_t(steps));
    qint64 inStep = 0;
    QElapsedTimer clock;
    for (int i = 0; i < steps; ++i) {
        clock.start();
        step();
        inStep += clock.nsecsElapsed();
        QCoreApplication::processEvents();
        times.push_back(clock.nsecsElapsed());
    }
    qint64 total = 0, first = 0, last = 0;
    for (int i = 0; i < steps; ++i) {
        total += times[size_t(i)];
        if (i < window)
            first += times[size_t(i)];
        if (i >= steps - window)
            last += times[size_t(i)];
    }
    ReportValue("total_ns", double(total));
    ReportValue("step_ns", double(inStep));
    ReportValue("first_ns", double(first));
    ReportValue("last_ns", double(last));
}

// The pointer comes to rest on the centre of part.
void SendEnterAt(QWidget *part)
{
    const QPointF centre = QRectF(part->rect()).center();
    QEnterEvent enter(centre, part->mapTo(part->window(), centre), part->mapToGlobal(centre));
    QCoreApplication::sendEvent(part, &enter);
}

bool ShowAndSettle(QWidget *window)
{
    window->show();
    const bool painted = WaitForFirstPaint(window);
    ProcessEventsFor(100);
    return painted;
}

// Shows the window and fills it with n items as a user would, two per click.
bool ShowWithItems(TForm2 &form, int n)
{
    const bool painted = ShowAndSettle(&form);
    for (int i = 0; i < n / 2; ++i) {
        form.Button1->click();
        QCoreApplication::processEvents();
    }
    return painted;
}

} // namespace

int RunAddProbe(const char *programName, const QString &variant, int n, int window)
{
    TApplication app(programName);
    const int steps = n / 2;
    bool ok = true;
    std::int64_t rssBase = 0;
    if (variant == QLatin1String("ours")) {
        TForm2 form;
        ok = ShowAndSettle(&form);
        rssBase = ResidentBytes();
        TimeSteps(steps, window, [&] { form.Button1->click(); });
        ProcessEventsFor(50);
        ReportValue("rss_delta", double(ResidentBytes() - rssBase));
        ReportLevers(&form);
        ReportValue("shown_items", form.ListBox1->ItemsOnScreen().size());
        ReportValue("animations", form.findChildren<QAbstractAnimation *>().size());
        if (TListBoxItem *first = form.ListBox1->ItemByIndex(0))
            ReportValue("parts_per_item", first->findChildren<QWidget *>().size());
        ok = ok && form.ListBox1->Count() == n
             && form.Label2->Text() == QStringLiteral("ListBox Item(s): ") + QString::number(n);
    } else if (variant == QLatin1String("limit") || variant == QLatin1String("limit+count")) {
        // limit+count also writes a count line like the window's after every step, to show
        // what repainting that line costs on its own.
        const bool countLine = variant == QLatin1String("limit+count");
        QWidget form;
        form.resize(349, countLine ? 416 : 311);
        QWidget area(&form);
        area.setGeometry(0, countLine ? 105 : 0, 349, 311);
        TLabel *count = nullptr;
        if (countLine) {
            count = new TLabel(&form);
            count->setGeometry(0, 41, 349, 32);
            QFont bold = count->font();
            bold.setBold(true);
            count->setFont(bold);
            count->SetWordWrap(false);
        }
        TLimitList list(&area);
        ok = ShowAndSettle(&form);
        rssBase = ResidentBytes();
        TimeSteps(steps, window, [&] {
            list.AddItem();
            list.AddItem();
            if (count)
                count->SetText(QStringLiteral("ListBox Item(s): ") + QString::number(list.Count()));
        });
        ProcessEventsFor(50);
        ReportValue("rss_delta", double(ResidentBytes() - rssBase));
        ReportLevers(&form);
        ok = ok && list.Count() == n;
    } else if (variant == QLatin1String("peer")) {
        QWidget form;
        form.resize(349, 416);
        TPeerList list(&form);
        ok = ShowAndSettle(&form);
        rssBase = ResidentBytes();
        TimeSteps(steps, window, [&] {
            list.AddItem();
            list.AddItem();
        });
        ProcessEventsFor(50);
        ReportValue("rss_delta", double(ResidentBytes() - rssBase));
        ReportLevers(&form);
        ok = ok && list.Count() == n;
    } else {
        return 2;
    }
    return ok ? 0 : 1;
}

int RunRemoveProbe(const char *programName, int n, int removals)
{
    TApplication app(programName);
    TForm2 form;
    bool ok = ShowWithItems(form, n);
    ProcessEventsFor(50);
    std::vector<qint64> times;
    times.reserve(size_t(removals));
    QElapsedTimer clock;
    for (int i = 0; i < removals; ++i) {
        // Spread over the list: early, middle and late positions all take their turn.
        const int k = int((qint64(i) * 7919 + 13) % form.ListBox1->Count());
        form.ListBox1->ScrollToItem(k);
        form.ListBox1->SetItemIndex(k);
        QCoreApplication::processEvents();
        ok = ok && form.ListBox1->ItemIndex() == k;
        clock.start();
        form.Btn_Remove_Item->click();
        QCoreApplication::processEvents();
        times.push_back(clock.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    qint64 total = 0;
    for (qint64 t : times)
        total += t;
    ReportValue("total_ns", double(total));
    ReportValue("median_ns", times.empty() ? 0.0 : double(times[times.size() / 2]));
    ReportValue("max_ns", times.empty() ? 0.0 : double(times.back()));
    ok = ok && form.ListBox1->Count() == n - removals && form.ListBox1->ItemIndex() == -1
         && form.Label3->Text() == QStringLiteral("nothing selected");
    return ok ? 0 : 1;
}

namespace {
// One add/remove cycle as a user makes it: add two items, then select the first one and remove
// it, twice. The list is empty again afterwards.
bool AddRemoveCycle(TForm2 &form)
{
    form.Button1->click();
    QCoreApplication::processEvents();
    for (int k = 0; k < 2; ++k) {
        form.ListBox1->SetItemIndex(0);
        form.Btn_Remove_Item->click();
        QCoreApplication::processEvents();
    }
    return form.ListBox1->Count() == 0;
}
} // namespace

int RunRemovedProbe(const char *programName, int removed, int cycles)
{
    TApplication app(programName);
    TForm2 form;
    bool ok = ShowAndSettle(&form);
    const std::int64_t rssBase = ResidentBytes();
    for (int i = 0; i < removed / 2; ++i)
        ok = AddRemoveCycle(form) && ok;
    ProcessEventsFor(50);
    ReportValue("rss_delta", double(ResidentBytes() - rssBase));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < cycles; ++i)
        ok = AddRemoveCycle(form) && ok;
    ReportValue("cycle_ns", double(clock.nsecsElapsed()) / std::max(1, cycles));
    return ok && form.Label2->Text() == QStringLiteral("ListBox Item(s): 0") ? 0 : 1;
}

namespace {
struct TWakeups {
    double PerSecond = 0;
    int Paints = 0;
    QStringList Receivers;
};

// Runs the event loop, blocking as the program would when idle, for windowMs; counts the timer
// events delivered meanwhile, leaving out the one that ends the window.
TWakeups CountWakeups(int windowMs)
{
    QEventLoop loop;
    QTimer stopper;
    stopper.setSingleShot(true);
    QObject::connect(&stopper, &QTimer::timeout, &loop, &QEventLoop::quit);
    TTimerEventCounter counter(&stopper);
    QElapsedTimer clock;
    clock.start();
    stopper.start(windowMs);
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    return {counter.TimerEvents() / seconds, counter.PaintEvents(), counter.Receivers()};
}
} // namespace

int RunWakeupProbe(const char *programName, int windowMs)
{
    TApplication app(programName);
    TForm2 form;
    bool ok = ShowAndSettle(&form);
    for (int i = 0; i < 5; ++i) {
        form.Button1->click();
        QCoreApplication::processEvents();
    }
    ProcessEventsFor(300);

    const TWakeups idle = CountWakeups(windowMs);
    ReportValue("idle_per_s", idle.PerSecond);
    ReportValue("idle_paints", idle.Paints);
    ReportValue("idle_running", RunningAnimations(&form));
    ReportText("idle_receivers", idle.Receivers.join(QLatin1Char(',')));

    TImage *part = nullptr;
    TListBoxItem *item = form.ListBox1->ItemByIndex(0);
    ok = ok && item && item->FindStyleResource<TImage>(QStringLiteral("ImgDiskette"), part) && part->isVisible();
    if (!ok)
        return 1;
    SendEnterAt(part);
    const TWakeups hovered = CountWakeups(windowMs);
    ReportValue("hover_per_s", hovered.PerSecond);
    ReportValue("hover_running", RunningAnimations(&form));
    ReportValue("hover_running_part", RunningAnimations(part));
    ReportText("hover_receivers", hovered.Receivers.join(QLatin1Char(',')));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(part, &leave);
    ProcessEventsFor(200);
    const TWakeups after = CountWakeups(windowMs);
    ReportValue("after_per_s", after.PerSecond);
    ReportValue("after_running", RunningAnimations(&form));
    return 0;
}

namespace {
// Reports the first paint event that reaches the main window, then ends the event loop.
class TFirstPaintReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!FDone && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window()->inherits("TForm2")) {
            FDone = true;
            ReportValue("painted_ns", double(MonotonicNs()));
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool FDone = false;
};
} // namespace

int RunStartupProbe(const char *programName)
{
    // The program's own entry sequence, with a watcher for the first frame.
    TApplication app(programName);
    TApplication::setApplicationName(QStringLiteral("listbox-items"));
    TApplication::setApplicationVersion(QStringLiteral(LISTBOX_ITEMS_VERSION));
    TApplication::setDesktopFileName(QStringLiteral("listbox-items"));
    TFirstPaintReporter reporter;
    app.installEventFilter(&reporter);

    Application->Initialize();
    Application->SetWindowIconFile(QStringLiteral(":/app/listbox-items.png"));
    Application->CreateForm(Form2);
    return Application->Run();
}

namespace {
// Watches one window for the repaint that follows an input: set Armed, send the input, then
// Wait() returns once an event pass that painted the window has ended (on X, once the server
// has the frame too).
class TRepaintWatcher : public QObject
{
public:
    explicit TRepaintWatcher(QWidget *window) : FWindow(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~TRepaintWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }

    void Arm() { FPainted = false; }
    bool Wait(int timeoutMs = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!FPainted && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (FPainted && QGuiApplication::platformName() == QLatin1String("xcb"))
            QGuiApplication::sync();
        return FPainted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == FWindow)
            FPainted = true;
        return false;
    }

private:
    QWidget *FWindow;
    bool FPainted = false;
};

// Median of the samples, in nanoseconds.
double MedianNs(std::vector<qint64> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]);
}
} // namespace

namespace {
// Times every interaction on form; reports each under prefix, or nothing when prefix is empty.
bool TimeInteractions(TForm2 &form, int reps, const QByteArray &prefix)
{
    bool ok = true;
    TListBox *list = form.ListBox1;
    QWidget *viewport = list->viewport();
    list->setFocus(Qt::OtherFocusReason);
    const int middle = list->Count() / 2;
    // The view starts with the middle item at its bottom edge whatever came before, so that
    // every size starts on the same rows and each wheel notch crosses the same row edges.
    list->verticalScrollBar()->setValue(0);
    list->ScrollToItem(middle);
    list->SetItemIndex(middle);
    ProcessEventsFor(100);

    TRepaintWatcher watcher(&form);
    // Times input() reps times, each from the input to the end of the repaint it causes;
    // prepare() runs untimed before each one.
    auto time = [&](const char *key, const std::function<void(int)> &input,
                    const std::function<void(int)> &prepare = nullptr) {
        std::vector<qint64> samples;
        QElapsedTimer clock;
        for (int i = 0; i < reps; ++i) {
            if (prepare) {
                prepare(i);
                ProcessEventsFor(5);
            }
            watcher.Arm();
            clock.start();
            input(i);
            if (!watcher.Wait()) {
                std::fprintf(stderr, "bench: no repaint after %s\n", key);
                ok = false;
                return;
            }
            samples.push_back(clock.nsecsElapsed());
        }
        if (!prefix.isEmpty())
            ReportValue((prefix + key).constData(), MedianNs(samples));
    };
    auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &release);
    };

    time("wheel_ns", [&](int i) {
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, i % 2 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    });
    time("page_ns", [&](int i) {
        list->verticalScrollBar()->triggerAction(i % 2 ? QAbstractSlider::SliderPageStepSub
                                                       : QAbstractSlider::SliderPageStepAdd);
    });
    const QSize designed = form.size();
    time("resize_ns", [&](int i) { form.resize(i % 2 ? designed : designed + QSize(16, 24)); });
    form.resize(designed);
    ProcessEventsFor(50);
    list->ScrollToItem(middle);
    list->SetItemIndex(middle);
    ProcessEventsFor(20);
    // Every step moves the view by one row: Down from the bottom edge of the view, then Up from
    // its top edge.
    time("updown_ns", [&](int i) { key(i < reps / 2 ? Qt::Key_Down : Qt::Key_Up); },
         [&](int i) {
             if (i != 0 && i != reps / 2)
                 return;
             list->ScrollToItem(i == 0 ? middle - 10 : middle + 10);
             ProcessEventsFor(5);
             list->ScrollToItem(middle);
             list->SetItemIndex(middle);
         });
    time("endhome_ns", [&](int i) { key(i % 2 ? Qt::Key_Home : Qt::Key_End); });
    time("hover_ns",
         [&](int) {
             const QVector<TListBoxItem *> shown = list->ItemsOnScreen();
             TListBoxItem *item = shown.value(shown.size() / 2);
             TLabel *part = nullptr;
             if (item && item->FindStyleResource<TLabel>(QStringLiteral("LbBetweenDiskAndFolder"), part))
                 SendEnterAt(part);
         },
         [&](int i) {
             // A resting pointer leaves the part it was on; the next hover is on another item.
             for (TListBoxItem *item : list->ItemsOnScreen()) {
                 TLabel *part = nullptr;
                 if (item->FindStyleResource<TLabel>(QStringLiteral("LbBetweenDiskAndFolder"), part) && part->IsMouseOver()) {
                     QEvent leave(QEvent::Leave);
                     QCoreApplication::sendEvent(part, &leave);
                 }
             }
             list->ScrollToItem(middle + 3 * i);
         });
    const int before = list->Count();
    time("remove_ns", [&](int) { form.Btn_Remove_Item->click(); },
         [&](int i) {
             const int k = (middle + 7 * i) % list->Count();
             list->ScrollToItem(k);
             list->SetItemIndex(k);
         });
    form.resize(designed);
    return ok && list->Count() == before - reps;
}
} // namespace

int RunInteractionProbe(const char *programName, int smallN, int bigN, int reps)
{
    // Both sizes in one process, one after the other, so that the two figures of each
    // interaction are taken seconds apart on the same machine state.
    TApplication app(programName);
    TForm2 form;
    bool ok = ShowWithItems(form, smallN);
    // One pass unreported first: the first smallN figures would otherwise carry the first
    // paints of the process (glyphs, polish, a processor still at low clock), not the list.
    ok = TimeInteractions(form, reps, QByteArray()) && ok;
    ok = TimeInteractions(form, reps, QByteArray::number(smallN) + '.') && ok;
    while (form.ListBox1->Count() < bigN) {
        form.Button1->click();
        QCoreApplication::processEvents();
    }
    // The same unreported pass at bigN: the items it reaches are then shown once before, as
    // the smallN ones were, and both figures are of items seen again.
    ok = TimeInteractions(form, reps, QByteArray()) && ok;
    ok = TimeInteractions(form, reps, QByteArray::number(bigN) + '.') && ok;
    return ok ? 0 : 1;
}
