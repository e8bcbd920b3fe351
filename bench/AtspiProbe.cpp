#include "Probes.h"

#include "BenchUtil.h"
#include "DelegateList.h"

#include "Form2Driver.h"

#include "TApplication.h"
#include "TListBox.h"
#include "Unit2.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {
// What one window offers the screen-reader probe: its list, and how to put it in the state a
// key is pressed from.
struct TAtspiSubject {
    QWidget *Window = nullptr;
    QAbstractScrollArea *List = nullptr;
    std::function<int()> Count;
    std::function<int()> Current;          // -1: none
    std::function<void(int)> MakeCurrent;  // -1: none
};

// The accessible object that has the keyboard: the focus widget's, then its focused children.
QAccessibleInterface *FocusedAccessible()
{
    QWidget *focus = QApplication::focusWidget();
    QAccessibleInterface *iface = focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
    for (int depth = 0; iface && depth < 8; ++depth) {
        QAccessibleInterface *child = iface->focusChild();
        if (!child || child == iface)
            break;
        iface = child;
    }
    return iface;
}

// The widget before the list in the tab chain that takes the focus by Tab.
QWidget *BeforeInTabChain(QWidget *list)
{
    for (QWidget *w = list->previousInFocusChain(); w && w != list; w = w->previousInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && w->window() == list->window())
            return w;
    return nullptr;
}

// Sees a key reach the widget that had the focus when it was pressed.
class TKeyWatcher : public QObject
{
public:
    TKeyWatcher(QWidget *target, Qt::Key key) : FTarget(target), FKey(key)
    {
        if (FTarget)
            FTarget->installEventFilter(this);
        else
            Seen = true;
    }
    ~TKeyWatcher() override
    {
        if (FTarget)
            FTarget->removeEventFilter(this);
    }
    bool Seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == FKey)
            Seen = true;
        return false;
    }

private:
    QPointer<QWidget> FTarget;
    Qt::Key FKey;
};

struct TScenario {
    const char *Name;
    Qt::Key Key;
};
const TScenario kScenarios[] = {
    {"end", Qt::Key_End}, {"pageup", Qt::Key_PageUp}, {"right", Qt::Key_Right}, {"tab", Qt::Key_Tab}};

// The state each key is pressed from: End from the first item; Page Up and Right from the last
// one (as after End); Tab from the widget before a list with no current item.
bool Prepare(TAtspiSubject &s, const QByteArray &scenario)
{
    const int last = s.Count() - 1;
    if (scenario == "tab") {
        s.MakeCurrent(-1);
        QWidget *before = BeforeInTabChain(s.List);
        if (!before)
            return false;
        before->setFocus(Qt::TabFocusReason);
    } else {
        s.List->setFocus(Qt::OtherFocusReason);
        s.MakeCurrent(scenario == "end" ? 0 : last);
    }
    ProcessEventsFor(100);
    return scenario == "tab" ? !s.List->hasFocus() : s.List->hasFocus();
}

void Say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray Describe(QAccessibleInterface *iface)
{
    if (!iface)
        return "none";
    QAccessibleInterface *parent = iface->parent();
    return QByteArray::number(parent ? parent->indexOfChild(iface) : -1) + ' '
           + iface->text(QAccessible::Name).toUtf8().replace('\n', ' ');
}
} // namespace

int RunAtspiProbe(const char *programName, const QString &subject, int n)
{
    TApplication app(programName);
    std::unique_ptr<QWidget> window;
    TAtspiSubject s;
    if (subject == QLatin1String("ours")) {
        auto *form = new TForm2;
        window.reset(form);
        form->show();
        if (!WaitForFirstPaint(form) || !AddItemsByClicks(form, n))
            return 1;
        TListBox *list = form->ListBox1;
        s.List = list;
        s.Count = [list] { return list->Count(); };
        s.Current = [list] { return list->ItemIndex(); };
        s.MakeCurrent = [list](int k) {
            list->SetItemIndex(k);
            if (k >= 0)
                list->ScrollToItem(k);
        };
    } else if (subject == QLatin1String("delegate")) {
        auto *delegate = new TDelegateWindow;
        window.reset(delegate);
        delegate->show();
        if (!WaitForFirstPaint(delegate))
            return 1;
        delegate->AddRows(n);
        QListView *list = delegate->List();
        s.List = list;
        s.Count = [delegate] { return delegate->Count(); };
        s.Current = [list] { return list->currentIndex().isValid() ? list->currentIndex().row() : -1; };
        s.MakeCurrent = [list](int k) {
            const QModelIndex row = k >= 0 ? list->model()->index(k, 0) : QModelIndex();
            list->setCurrentIndex(row);
            if (row.isValid())
                list->scrollTo(row);
        };
    } else {
        return 2;
    }
    s.Window = window.get();
    // Accessibility sends focus events only for the active window.
    s.Window->activateWindow();
    const bool active = QTest::qWaitForWindowActive(s.Window, 10000);
    ProcessEventsFor(200);
    if (!active) {
        std::fprintf(stderr, "bench: the window is not active\n");
        return 1;
    }
    Say("@filled=" + QByteArray::number(s.Count()));

    // Commands, one a line, from the client that measures: "prepare <scenario>" (answered
    // "@ready=<scenario>" or "@unready=<scenario>"), "key <scenario>" (the key pressed as the
    // window system would deliver it; answered "@sent=<monotonic ns>", then, once the events of
    // the key are handled, "@place=<index of the current item, -1 for none> <count>" and
    // "@focus=<index in parent> <name>" of what has the focus), "quit".
    QByteArray pending;
    bool ok = true;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, int(got));
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            // The commands' own event passes must not read the next one.
            input.setEnabled(false);
            const auto reenable = qScopeGuard([&input] { input.setEnabled(true); });
            const QList<QByteArray> words = line.split(' ');
            const QByteArray command = words.value(0), scenario = words.value(1);
            if (command == "quit") {
                QCoreApplication::quit();
                return;
            }
            const TScenario *known = nullptr;
            for (const TScenario &candidate : kScenarios)
                if (scenario == candidate.Name)
                    known = &candidate;
            if (!known) {
                ok = false;
                QCoreApplication::quit();
                return;
            }
            if (command == "prepare") {
                Say((Prepare(s, scenario) ? "@ready=" : "@unready=") + scenario);
            } else if (command == "key") {
                QAccessibleInterface *before = FocusedAccessible();
                const QByteArray was = Describe(before);
                // With an assistive technology on the bus, Qt's bridge holds every key until
                // the registry has offered it to the key listeners, as for a real key.
                TKeyWatcher delivered(QApplication::focusWidget(), known->Key);
                Say("@sent=" + QByteArray::number(qint64(MonotonicNs())));
                QTest::keyClick(s.Window->windowHandle(), known->Key);
                QElapsedTimer clock;
                clock.start();
                while (!delivered.Seen && clock.elapsed() < 60000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                for (int i = 0; i < 4; ++i)
                    QCoreApplication::processEvents();
                QAccessibleInterface *after = FocusedAccessible();
                // Where the keyboard is in the whole list, for the client to check what a reader
                // is told of it.
                Say("@place=" + QByteArray::number(s.Current()) + ' ' + QByteArray::number(s.Count()));
                Say((after && Describe(after) != was ? "@focus=" : "@unmoved=") + Describe(after));
            }
        }
    });
    app.exec();
    return ok ? 0 : 1;
}
