/*
 * Builds one of three windows, fills it with items and measures what each kind of input costs in
 * instructions under callgrind. RunCountProbe packs the window and its possible interactions into
 * a TSubject. CountAll then walks through the interactions in a fixed order, and Count repeats
 * each one and dumps its figures under its own name. The interactions share one window, so each
 * starts from the items the earlier ones left.
 */
#include "Counts.h"

#include "BenchUtil.h"
#include "DelegateList.h"
#include "LimitList.h"

#include "Form2Driver.h"

#include "TApplication.h"
#include "TLabel.h"
#include "TListBox.h"
#include "Unit2.h"

#include <QCoreApplication>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <valgrind/callgrind.h>

#include <functional>
#include <memory>

namespace {
// The events an input leaves behind (posted repaints, layout requests, queued calls) are
// delivered in a few passes of the loop, as the event loop would right after the input.
void RunPasses()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

void SendKey(QWidget *to, Qt::Key k)
{
    // Sent straight to the widget, the key is handled before sendEvent returns and depends neither
    // on the window system nor on which window is active.
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &release);
}

void SendWheel(QWidget *viewport, int i)
{
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    // Even steps roll down by 120 and odd steps roll back up by 120, so the view swings around its
    // starting place instead of running to an end.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, i % 2 ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
}

// A press and a release, each followed by the passes a user's would get.
void Click(QWidget *button)
{
    QTest::mousePress(button, Qt::LeftButton);
    RunPasses();
    QTest::mouseRelease(button, Qt::LeftButton);
    RunPasses();
}

// What a subject offers to be counted; an empty function is an interaction it has not.
struct TSubject {
    QWidget *Window = nullptr;
    std::function<void()> Click;
    std::function<void(int)> Wheel;
    std::function<void(int)> Page;
    std::function<void(int)> Key;
    std::function<void(int)> Remove; // selects a row spread over the list and removes it
    std::function<void()> Start; // untimed: the middle row at the bottom edge, selected
    QSize Designed;
};

// Counts reps of input under the name key; the first pass of each is not counted, so that
// every count is of rows and glyphs shown before.
void Count(const char *key, int reps, const TSubject &s, const std::function<void(int)> &input)
{
    // Without an input there is no dump either, so the interaction is missing from the results
    // rather than reported as zero.
    if (!input)
        return;
    // Both passes run the same inputs, with i starting again from 0. Only the second is collected;
    // the first fills caches such as those for glyphs.
    for (int pass = 0; pass < 2; ++pass) {
        if (s.Start)
            s.Start();
        // Delivers what Start left in the queue, so that it is not charged to the first input.
        RunPasses();
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < reps; ++i) {
            // The macro flips the collection state, so it relies on collection being off at the
            // start, and the two calls around the input must stay paired. With reps at 10,
            // collection is switched on and off ten times.
            if (pass == 1)
                CALLGRIND_TOGGLE_COLLECT;
            input(i);
            RunPasses();
            if (pass == 1)
                CALLGRIND_TOGGLE_COLLECT;
        }
    }
    CALLGRIND_DUMP_STATS_AT(key);
}

void CountAll(const TSubject &s, int reps)
{
    CALLGRIND_START_INSTRUMENTATION;
    // Click takes no index, so a wrapper adapts it; the null branch keeps a missing Click
    // recognisable as an empty function.
    Count("click", reps, s, s.Click ? std::function<void(int)>([&s](int) { s.Click(); }) : nullptr);
    Count("wheel", reps, s, s.Wheel);
    Count("page", reps, s, s.Page);
    Count("key", reps, s, s.Key);
    // Even steps enlarge the window by 16 by 24, odd steps restore it: 349 by 416 becomes 365 by
    // 440 and back. Start serves as the sign that a subject supports this.
    Count("resize", reps, s, s.Start ? std::function<void(int)>([&s](int i) {
        s.Window->resize(i % 2 ? s.Designed : s.Designed + QSize(16, 24));
    }) : nullptr);
    // Removal comes last and takes 2 * reps rows over its two passes, while the clicks before it
    // added 4 * reps. From 100 items and 10 reps the list grows to 140 and ends at 120, so the
    // modulo by the count in Remove does not meet an empty list.
    Count("remove", reps, s, s.Remove);
}
} // namespace

int RunCountProbe(const char *programName, const QString &subject, int n, int reps)
{
    TApplication app(programName);
    TSubject s;
    if (subject == QLatin1String("ours")) {
        auto *form = new TForm2;
        s.Window = form;
        form->show();
        if (!WaitForFirstPaint(form) || !AddItemsByClicks(form, n))
            return 1;
        TListBox *list = form->ListBox1;
        s.Click = [form] { Click(form->Button1); };
        s.Wheel = [list](int i) { SendWheel(list->viewport(), i); };
        s.Page = [list](int i) {
            list->verticalScrollBar()->triggerAction(i % 2 ? QAbstractSlider::SliderPageStepSub
                                                           : QAbstractSlider::SliderPageStepAdd);
        };
        // The first half of the steps goes down and the second half up: with 10 reps, steps 0 to 4
        // press Down and 5 to 9 press Up.
        s.Key = [list, reps](int i) { SendKey(list, i < reps / 2 ? Qt::Key_Down : Qt::Key_Up); };
        s.Remove = [form, list](int i) {
            // Steps of seven from the middle spread the removals. Starting with 100 items, the
            // rows taken are 50, then 49 + 7 = 56 of 99, then 49 + 14 = 63 of 98.
            const int k = (list->Count() / 2 + 7 * i) % list->Count();
            list->ScrollToItem(k);
            list->SetItemIndex(k);
            // Scrolling and selecting settle here, ahead of the click. They still fall within the
            // collected stretch, as the whole function is the input.
            RunPasses();
            Click(form->Btn_Remove_Item);
        };
        // The size is copied when the lambda is made, so later resizes do not change what Start
        // returns to.
        s.Start = [form, list, designed = form->size()] {
            form->resize(designed);
            list->setFocus(Qt::OtherFocusReason);
            // Going to the top first makes the following scroll always come from above, which
            // leaves the middle row at the bottom edge whatever the last interaction did.
            list->verticalScrollBar()->setValue(0);
            list->ScrollToItem(list->Count() / 2);
            list->SetItemIndex(list->Count() / 2);
        };
    } else if (subject == QLatin1String("delegate")) {
        auto *window = new TDelegateWindow;
        s.Window = window;
        window->show();
        if (!WaitForFirstPaint(window))
            return 1;
        window->AddRows(n);
        RunPasses();
        QListView *list = window->List();
        s.Click = [window] { Click(window->AddButton()); };
        s.Wheel = [list](int i) { SendWheel(list->viewport(), i); };
        s.Page = [list](int i) {
            list->verticalScrollBar()->triggerAction(i % 2 ? QAbstractSlider::SliderPageStepSub
                                                           : QAbstractSlider::SliderPageStepAdd);
        };
        s.Key = [list, reps](int i) { SendKey(list, i < reps / 2 ? Qt::Key_Down : Qt::Key_Up); };
        s.Remove = [window, list](int i) {
            const QModelIndex row = list->model()->index((window->Count() / 2 + 7 * i) % window->Count(), 0);
            list->scrollTo(row, QAbstractItemView::EnsureVisible);
            list->setCurrentIndex(row);
            RunPasses();
            Click(window->RemoveButton());
        };
        s.Start = [window, list] {
            window->resize(349, 416);
            list->setFocus(Qt::OtherFocusReason);
            const QModelIndex middle = list->model()->index(window->Count() / 2, 0);
            list->verticalScrollBar()->setValue(0);
            list->scrollTo(middle, QAbstractItemView::EnsureVisible);
            list->setCurrentIndex(middle);
        };
    } else if (subject == QLatin1String("limit+count")) {
        // The limit, with a stock button that adds two items and writes the count line.
        auto *window = new QWidget;
        s.Window = window;
        window->resize(349, 416);
        auto *add = new QPushButton(QStringLiteral("Btn_Add_Items"), window);
        add->setGeometry(120, 8, 89, 22);
        auto *count = new TLabel(window);
        count->setGeometry(0, 41, 349, 32);
        QFont bold = count->font();
        bold.setBold(true);
        count->setFont(bold);
        count->SetWordWrap(false);
        auto *area = new QWidget(window);
        area->setGeometry(0, 105, 349, 311);
        auto *list = new TLimitList(area);
        QObject::connect(add, &QPushButton::clicked, window, [list, count] {
            list->AddItem();
            list->AddItem();
            count->SetText(QStringLiteral("ListBox Item(s): ") + QString::number(list->Count()));
        });
        window->show();
        if (!WaitForFirstPaint(window))
            return 1;
        // Each click adds two items, so an odd n is rounded down: 7 gives three clicks and 6
        // items.
        for (int i = 0; i < n / 2; ++i) {
            add->click();
            QCoreApplication::processEvents();
        }
        // Only Click is set for this subject, so Count skips the other interactions.
        s.Click = [add] { Click(add); };
    } else {
        return 2;
    }
    s.Designed = s.Window->size();
    RunPasses();
    CountAll(s, reps);
    // The window has to go while the application object still exists; app is destroyed only when
    // the function returns.
    delete s.Window;
    return 0;
}
