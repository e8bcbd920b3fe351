#include "TApplication.h"
#include "Unit2.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("listbox-items"));
    TApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    TApplication::setDesktopFileName(QStringLiteral("listbox-items"));

    Application->Initialize();
    Application->SetWindowIconFile(QStringLiteral(":/app/listbox-items.png"));
    Application->CreateForm(Form2);
    Application->Run();
    return 0;
}
