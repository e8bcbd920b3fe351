// Writes a picture of the main window as a user first sees it after adding items:
// two clicks on "Btn_Add_Items", the second item selected. Runs without a display.
//
//   listbox-items-screenshot [output.png]     (default: docs/screenshot.png)

#include "TApplication.h"
#include "Unit2.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QWindow>

#include <cstdio>

namespace {
bool WaitUntilExposed(QWidget &window)
{
    const QDeadlineTimer deadline(5000);
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return window.windowHandle() && window.windowHandle()->isExposed();
}
} // namespace

int main(int argc, char *argv[])
{
    // Offscreen unless the caller chose a platform: the picture must not depend on a desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argv[0]);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshot.png");

    TForm2 form;
    form.show();
    if (!WaitUntilExposed(form)) {
        std::fprintf(stderr, "listbox-items-screenshot: the window was never shown\n");
        return 1;
    }
    form.Button1->click();
    form.Button1->click();
    form.ListBox1->SetItemIndex(1);
    // Auto-sized labels settle on the next layout pass; let posted events run before grabbing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    const QImage picture = form.grab().toImage();
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (picture.isNull() || !picture.save(output, "PNG")) {
        std::fprintf(stderr, "listbox-items-screenshot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s: %dx%d\n", qPrintable(output), picture.width(), picture.height());
    return 0;
}
