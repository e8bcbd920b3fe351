// The yardstick for start-up: the least a Qt Widgets program does to put a window of the same
// size on screen. It prints the monotonic time of the window's first paint event and quits.
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
class TFirstPaintReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!FDone && event->type() == QEvent::Paint && watched->isWidgetType()) {
            FDone = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("@painted_ns=%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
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
    QApplication app(argc, argv);
    TFirstPaintReporter reporter;
    app.installEventFilter(&reporter);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form2"));
    window.resize(349, 416);
    window.show();
    return app.exec();
}
