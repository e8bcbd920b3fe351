// listbox-items-startup-probe: the program's own entry sequence, linked as the program is, with
// a watcher that prints the monotonic time of the window's first paint event and then quits.
// Under callgrind the count ends with the event pass of that first frame.
#include "FirstPaint.h"
#include "TApplication.h"
#include "Unit2.h"
#include "listbox-items-version.h"

int main(int argc, char *argv[])
{
    TApplication app(argc > 0 ? argv[0] : nullptr);
    TApplication::setApplicationName(QStringLiteral("listbox-items"));
    TApplication::setApplicationVersion(QStringLiteral(LISTBOX_ITEMS_VERSION));
    TApplication::setDesktopFileName(QStringLiteral("listbox-items"));
    TFirstPaintReporter reporter("TForm2");
    app.installEventFilter(&reporter);

    Application->Initialize();
    Application->SetWindowIconFile(QStringLiteral(":/app/listbox-items.png"));
    Application->CreateForm(Form2);
    return Application->Run();
}
