// The yardstick for start-up: the least a Qt Widgets program does to put a window of the same
// size on screen. It prints the monotonic time of the window's first paint event and quits.
// With --bold-text it also draws one line of bold text, as the main window's count line: any
// window that shows text loads its fonts first, which is most of what a first frame costs.
// With --same-content it shows what the main window shows at start, in stock widgets: the
// header panel with its caption and two buttons, the two bold status lines and an empty
// focused list, in the fonts, sizes and places of the main window.
#include "FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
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

void AddSameContent(QWidget *window)
{
    auto *panel = new QFrame(window);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(0, 0, 349, 41);
    (new QLabel(QStringLiteral("My ListBox items"), panel))->setGeometry(8, 13, 120, 17);
    (new QPushButton(QStringLiteral("Btn_Add_Items"), panel))->setGeometry(120, 8, 89, 22);
    (new QPushButton(QStringLiteral("Btn_Remove_Item"), panel))->setGeometry(216, 8, 105, 22);
    int top = 41;
    for (const QString &text : {QStringLiteral("ListBox Item(s): 0"), QStringLiteral("nothing selected")}) {
        auto *line = new QLabel(text, window);
        QFont bold = line->font();
        bold.setBold(true);
        line->setFont(bold);
        line->setGeometry(0, top, 349, 32);
        top += 32;
    }
    auto *list = new QListWidget(window);
    list->setGeometry(0, top, 349, 416 - top);
    list->setFocus();
}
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
    else if (argc > 1 && std::strcmp(argv[argc - 1], "--same-content") == 0)
        AddSameContent(&window);
    window.show();
    return app.exec();
}
