#include "TApplication.h"
#include "Unit2.h"
#include "listbox-items-version.h"

// The program takes no command line: whatever arguments it is given are ignored.
int main(int argc, char *argv[])
{
    TApplication app(argc > 0 ? argv[0] : nullptr);
    TApplication::setApplicationName(QStringLiteral("listbox-items"));
    TApplication::setApplicationVersion(QStringLiteral(LISTBOX_ITEMS_VERSION));
    TApplication::setDesktopFileName(QStringLiteral("listbox-items"));

    Application->Initialize();
    Application->SetWindowIconFile(QStringLiteral(":/app/listbox-items.png"));
    Application->CreateForm(Form2);
    Application->Run();
    return 0;
}
