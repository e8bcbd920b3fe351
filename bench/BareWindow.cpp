// The yardstick for start-up: the least a Qt Widgets program does to put a window of the same
// size on screen. It prints the monotonic time of the window's first paint event and quits.
// With --bold-text it also draws one line of bold text, as the main window's count line: any
// window that shows text loads its fonts first, which is most of what a first frame costs.
#include "FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
class TBoldLine : public QWidget
{
public:
    explicit TBoldLine(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ListBox Item(s): 0"));
    }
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
    if (argc > 1 && std::strcmp(argv[argc - 1], "--bold-text") == 0)
        (new TBoldLine(&window))->setGeometry(0, 41, 349, 32);
    window.show();
    return app.exec();
}
