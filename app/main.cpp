#include "TApplication.h"
#include "Unit2.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("listbox-items"));
    TApplication::setApplicationVersion(QStringLiteral(LISTBOX_ITEMS_VERSION));
    TApplication::setDesktopFileName(QStringLiteral("listbox-items"));
    TApplication::setWindowIcon(QIcon(QStringLiteral(":/app/listbox-items.png")));

    Application->Initialize();
    Application->CreateForm(Form2);
    Application->Run();
    return 0;
}
