#include "TApplication.h"

#include "Accessibility.h"

#include <QPointer>
#include <QWidget>

TApplication *Application = nullptr;

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    Application = this;
    InstallFrameworkAccessibility();
}

TApplication::~TApplication()
{
    Application = nullptr;
}

void TApplication::Initialize()
{
    // Closing the main window ends the loop that Run() started.
    setQuitOnLastWindowClosed(true);
}

int TApplication::Run()
{
    std::vector<QPointer<QWidget>> forms;
    for (const TFormFactory &factory : FFactories) {
        forms.emplace_back(factory.Create());
        if (!FMainForm)
            FMainForm = forms.back();
    }
    if (FMainForm) {
        FMainForm->show();
        exec();
    }
    FMainForm = nullptr;
    for (size_t i = 0; i < forms.size(); ++i) {
        delete forms[i].data();
        FFactories[i].Forget();
    }
    FFactories.clear();
    return 0;
}
