#include "Probes.h"

#include "BenchUtil.h"
#include "LimitList.h"
#include "PeerList.h"

#include "Form2Driver.h"
#include "Hover.h"
#include "Parts.h"

#include "TApplication.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TListBoxRow.h"
#include "Unit2.h"
#include "listbox-items-version.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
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

bool ShowAndSettle(QWidget *window)
{
    window->show();
    const bool painted = WaitForFirstPaint(window);
    ProcessEventsFor(100);
    return painted;
}

// Shows the window and fills it with n items as a user would, two per click.
bool ShowAndFill(TForm2 &form, int n)
{
    const bool painted = ShowAndSettle(&form);
    return AddItemsByClicks(&form, n) && painted;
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
        const std::int64_t heapBase = HeapBytes();
        TimeSteps(steps, window, [&] { form.Button1->click(); });
        ProcessEventsFor(50);
        ReportValue("rss_delta", double(ResidentBytes() - rssBase));
        ReportValue("heap_delta", double(HeapBytes() - heapBase));
        ReportValue("peak_rss", double(PeakResidentBytes()));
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
    bool ok = ShowAndFill(form, n);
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
// Median of the samples, in nanoseconds.
double MedianNs(std::vector<qint64> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]);
}

// The turn of the program's event loop after an input: processEvents() alone, called outside
// any running loop, never delivers the deletions asked for meanwhile (a row's parts rebuilt for
// a new item go that way), which would pile up here as they never do in the program.
void LoopTurn()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One add/remove cycle as a user makes it: add two items, then select the first one and remove
// it, twice. The list is empty again afterwards.
bool AddRemoveCycle(TForm2 &form)
{
    form.Button1->click();
    LoopTurn();
    for (int k = 0; k < 2; ++k) {
        form.ListBox1->SetItemIndex(0);
        form.Btn_Remove_Item->click();
        LoopTurn();
    }
    return form.ListBox1->Count() == 0;
}
} // namespace

int RunRemovedProbe(const char *programName, int few, int many, int cycles)
{
    // Both counts in one process, each in a window of its own, the cycles timed in turns, so
    // that both figures are taken over the same seconds.
    TApplication app(programName);
    TForm2 fewer;
    TForm2 more;
    bool ok = ShowAndSettle(&fewer) && ShowAndSettle(&more);
    struct TSide {
        TForm2 *Form;
        int Removed;
        std::vector<qint64> Samples;
    };
    std::vector<TSide> sides{{&fewer, few, {}}, {&more, many, {}}};
    for (TSide &side : sides) {
        const std::int64_t rssBase = ResidentBytes();
        for (int i = 0; i < side.Removed / 2; ++i)
            ok = AddRemoveCycle(*side.Form) && ok;
        ProcessEventsFor(50);
        ReportValue((QByteArray::number(side.Removed) + ".rss_delta").constData(), double(ResidentBytes() - rssBase));
    }
    QElapsedTimer clock;
    for (int i = 0; i < cycles; ++i)
        for (size_t turn = 0; turn < sides.size(); ++turn) {
            TSide &side = sides[i % 2 ? sides.size() - 1 - turn : turn];
            clock.start();
            ok = AddRemoveCycle(*side.Form) && ok;
            side.Samples.push_back(clock.nsecsElapsed());
        }
    for (TSide &side : sides) {
        ReportValue((QByteArray::number(side.Removed) + ".cycle_ns").constData(), MedianNs(side.Samples));
        ok = ok && side.Form->Label2->Text() == QStringLiteral("ListBox Item(s): 0");
    }
    return ok ? 0 : 1;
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
    bool ok = ShowAndFill(form, 10);
    ProcessEventsFor(std::min(300, windowMs));

    const TWakeups idle = CountWakeups(windowMs);
    ReportValue("idle_per_s", idle.PerSecond);
    ReportValue("idle_paints", idle.Paints);
    ReportValue("idle_running", RunningAnimations(&form).size());
    ReportText("idle_receivers", idle.Receivers.join(QLatin1Char(',')));

    TListBoxItem *item = form.ListBox1->ItemByIndex(0);
    TImage *part = item ? PartOf<TImage>(item, kDiskettePart) : nullptr;
    ok = ok && part && part->isVisible();
    if (!ok)
        return 1;
    SendEnter(part);
    const TWakeups hovered = CountWakeups(windowMs);
    ReportValue("hover_per_s", hovered.PerSecond);
    ReportValue("hover_running", RunningAnimations(&form).size());
    ReportValue("hover_running_part", RunningAnimations(part).size());
    ReportText("hover_receivers", hovered.Receivers.join(QLatin1Char(',')));

    SendLeave(part);
    ProcessEventsFor(std::min(200, windowMs));
    const TWakeups after = CountWakeups(windowMs);
    ReportValue("after_per_s", after.PerSecond);
    ReportValue("after_running", RunningAnimations(&form).size());
    return 0;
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

} // namespace

namespace {
// One window whose interactions are timed: its figures are reported under Prefix, or not at
// all when Prefix is empty.
struct TSubject {
    TForm2 *Form;
    QByteArray Prefix;
    std::unique_ptr<TRepaintWatcher> Watcher;
    int Middle = 0;
    QSize Designed;
    int CountBefore = 0;
};

void SendKey(QWidget *to, Qt::Key k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &release);
}

// Puts the middle item of the list at the bottom edge of the view, selected, whatever came
// before, so that every size starts on the same rows and each wheel notch crosses the same
// row edges.
void StartInTheMiddle(TSubject &s)
{
    TListBox *list = s.Form->ListBox1;
    list->verticalScrollBar()->setValue(0);
    list->ScrollToItem(s.Middle);
    list->SetItemIndex(s.Middle);
}

// The middle label of the item in the middle of the view.
TLabel *MiddleLabelOnScreen(TListBox *list)
{
    const QVector<TListBoxItem *> shown = list->ItemsOnScreen();
    TListBoxItem *item = shown.value(shown.size() / 2);
    return item ? PartOf<TLabel>(item, kLabelPart) : nullptr;
}

// Times every interaction on every subject, reps times each, the subjects in turns (the
// order swapped on every turn), so that the figures of both sizes are taken over the same
// seconds of the machine's life. Each input is timed to the end of the repaint it causes.
bool TimeInteractions(std::vector<TSubject> &subjects, int reps, int settleMs)
{
    bool ok = true;
    struct TInteraction {
        const char *Key;
        std::function<void(TSubject &, int)> Input;
        std::function<void(TSubject &, int)> Prepare; // untimed, before each input
        std::function<void(TSubject &)> Setup;        // untimed, once before the first input
    };
    const TInteraction interactions[] = {
        {"wheel_ns",
         [](TSubject &s, int i) {
             QWidget *viewport = s.Form->ListBox1->viewport();
             const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
             QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, i % 2 ? 120 : -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(viewport, &wheel);
         },
         nullptr,
         [](TSubject &s) {
             s.Form->ListBox1->setFocus(Qt::OtherFocusReason);
             StartInTheMiddle(s);
         }},
        {"page_ns",
         [](TSubject &s, int i) {
             s.Form->ListBox1->verticalScrollBar()->triggerAction(i % 2 ? QAbstractSlider::SliderPageStepSub
                                                                        : QAbstractSlider::SliderPageStepAdd);
         },
         nullptr, nullptr},
        {"resize_ns", [](TSubject &s, int i) { s.Form->resize(i % 2 ? s.Designed : s.Designed + QSize(16, 24)); },
         nullptr, nullptr},
        // Every step moves the view by one row: Down from the bottom edge of the view, then Up
        // from its top edge.
        {"updown_ns", [reps](TSubject &s, int i) { SendKey(s.Form->ListBox1, i < reps / 2 ? Qt::Key_Down : Qt::Key_Up); },
         [reps](TSubject &s, int i) {
             if (i != 0 && i != reps / 2)
                 return;
             TListBox *list = s.Form->ListBox1;
             list->ScrollToItem(i == 0 ? s.Middle - 10 : s.Middle + 10);
             ProcessEventsFor(5);
             list->ScrollToItem(s.Middle);
             list->SetItemIndex(s.Middle);
         },
         [](TSubject &s) {
             s.Form->resize(s.Designed);
             StartInTheMiddle(s);
         }},
        {"endhome_ns", [](TSubject &s, int i) { SendKey(s.Form->ListBox1, i % 2 ? Qt::Key_Home : Qt::Key_End); },
         nullptr, nullptr},
        {"hover_ns",
         [](TSubject &s, int) {
             if (TLabel *part = MiddleLabelOnScreen(s.Form->ListBox1))
                 SendEnter(part);
         },
         [](TSubject &s, int i) {
             // A resting pointer leaves the part it was on; the next hover is on another item.
             TListBox *list = s.Form->ListBox1;
             for (TListBoxItem *item : list->ItemsOnScreen()) {
                 TLabel *part = PartOf<TLabel>(item, kLabelPart);
                 if (part && part->IsMouseOver())
                     SendLeave(part);
             }
             list->ScrollToItem(s.Middle + 3 * i);
         },
         nullptr},
        {"remove_ns", [](TSubject &s, int) { s.Form->Btn_Remove_Item->click(); },
         [](TSubject &s, int i) {
             TListBox *list = s.Form->ListBox1;
             const int k = (s.Middle + 7 * i) % list->Count();
             list->ScrollToItem(k);
             list->SetItemIndex(k);
         },
         [](TSubject &s) { s.CountBefore = s.Form->ListBox1->Count(); }},
    };

    for (TSubject &s : subjects) {
        s.Middle = s.Form->ListBox1->Count() / 2;
        s.Designed = s.Form->size();
    }
    for (const TInteraction &act : interactions) {
        if (act.Setup)
            for (TSubject &s : subjects)
                act.Setup(s);
        ProcessEventsFor(settleMs);
        std::vector<std::vector<qint64>> samples(subjects.size());
        QElapsedTimer clock;
        for (int i = 0; i < reps && ok; ++i)
            for (size_t turn = 0; turn < subjects.size() && ok; ++turn) {
                const size_t k = i % 2 ? subjects.size() - 1 - turn : turn;
                TSubject &s = subjects[k];
                if (act.Prepare) {
                    act.Prepare(s, i);
                    ProcessEventsFor(5);
                }
                s.Watcher->Arm();
                clock.start();
                act.Input(s, i);
                if (!s.Watcher->Wait()) {
                    std::fprintf(stderr, "bench: no repaint after %s\n", act.Key);
                    ok = false;
                }
                samples[k].push_back(clock.nsecsElapsed());
            }
        for (size_t k = 0; k < subjects.size(); ++k)
            if (ok && !subjects[k].Prefix.isEmpty())
                ReportValue((subjects[k].Prefix + act.Key).constData(), MedianNs(samples[k]));
    }
    for (TSubject &s : subjects) {
        s.Form->resize(s.Designed);
        ok = ok && s.Form->ListBox1->Count() == s.CountBefore - reps;
    }
    return ok;
}
} // namespace

int RunInteractionProbe(const char *programName, int smallN, int bigN, int reps, int settleMs)
{
    // Both sizes in one process, each in a window of its own, side by side, measured in turns.
    TApplication app(programName);
    TForm2 small;
    TForm2 big;
    bool ok = ShowAndFill(small, smallN);
    ok = ShowAndFill(big, bigN) && ok;
    // Apart, so that on a window system each is in full view.
    small.move(0, 0);
    big.move(small.frameGeometry().width() + 40, 0);
    // Neither is the active window, so that both are timed in the same state: the window shown
    // last would be, and removing its selected item then also shows its list's focus mark.
    QWidget active;
    active.setGeometry(0, small.frameGeometry().height() + 40, 100, 50);
    active.show();
    active.activateWindow();
    ProcessEventsFor(100);
    std::vector<TSubject> subjects;
    for (TForm2 *form : {&small, &big}) {
        TSubject subject;
        subject.Form = form;
        subject.Watcher = std::make_unique<TRepaintWatcher>(form);
        subjects.push_back(std::move(subject));
    }
    // One pass unreported first: the first figures would otherwise carry the first paints of
    // the process (glyphs, polish, a processor still at low clock) and the first showing of
    // the items the pass reaches, not the list.
    ok = TimeInteractions(subjects, reps, settleMs) && ok;
    subjects[0].Prefix = QByteArray::number(smallN) + '.';
    subjects[1].Prefix = QByteArray::number(bigN) + '.';
    ok = TimeInteractions(subjects, reps, settleMs) && ok;
    return ok ? 0 : 1;
}

int RunMemoryProbe(const char *programName, int n)
{
    TApplication app(programName);
    TForm2 form;
    bool ok = ShowAndSettle(&form) && AddItemsByClicks(&form, 2);
    ProcessEventsFor(50);
    const std::int64_t heapBefore = HeapBytes();
    const std::int64_t rssBefore = ResidentBytes();
    ok = AddItemsByClicks(&form, n) && ok;
    ProcessEventsFor(50);
    const double all = double(HeapBytes() - heapBefore) / n;
    ReportValue("all", all);
    ReportValue("resident", double(ResidentBytes() - rssBefore) / n);

    // By kind: the rows (the widgets of the items on screen, near it and current, and the
    // spare ones: their number times the heap of one row with its four part widgets and its
    // presentation, built alone, spread over the items), and the rest, the items' own data
    // (the item, its name, style data and the states of its parts).
    std::int64_t before = HeapBytes();
    double row = 0;
    {
        TListBox alone;
        auto *item = new TListBoxItem(&alone);
        item->SetHeight(100);
        item->SetStyleLookup(QStringLiteral("MyLB_CustomStyle"));
        before = HeapBytes();
        // Put into a list not shown, it is realized at once: the list's own view covers it.
        item->SetParent(&alone);
        item->RealizedRow();
        row = double(HeapBytes() - before);
    }
    ReportValue("row", row);
    const auto rowWidgets = form.ListBox1->viewport()->findChildren<TListBoxRow *>();
    const double rows = double(rowWidgets.size()) * row / (n + 2);
    ReportValue("rows", rows);
    ReportValue("row_widgets", double(rowWidgets.size()));
    ReportValue("item", all - rows);
    return ok ? 0 : 1;
}
