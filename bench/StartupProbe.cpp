// listbox-items-startup-probe: the program's own entry sequence, linked as the program is, with
// a watcher that prints the monotonic time of the window's first paint event and then quits.
// Under callgrind the count ends with the event pass of that first frame.
#include "TApplication.h"
#include "Unit2.h"
#include "listbox-items-version.h"

#include <QEvent>
#include <QWidget>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <ctime>

namespace {
class TFirstPaintReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!FDone && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window()->inherits("TForm2")) {
            FDone = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("@painted_ns=%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            if (RUNNING_ON_VALGRIND)
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] { CALLGRIND_TOGGLE_COLLECT; }, Qt::QueuedConnection);
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool FDone = false;
};
} // namespace

int main(int argc, char *argv[])
{
    TApplication app(argc > 0 ? argv[0] : nullptr);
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
