#include "TApplication.h"

#include "Accessibility.h"

#include <QByteArray>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QWidget>

TApplication *Application = nullptr;

namespace {
// Runs a task once, at the next turn of the loop after the watched window's first paint.
class TAfterFirstFrame : public QObject
{
public:
    TAfterFirstFrame(QWidget *window, std::function<void()> task)
        : QObject(window), FTask(std::move(task))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] {
                FTask();
                deleteLater();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> FTask;
};

// The one-entry command line the application object is made from. Qt keeps references to the
// count and the array for the life of the object, so they are not locals.
int gArgc = 1;
QByteArray gProgramName;
char *gArgv[] = {nullptr, nullptr};

int &ProgramNameOnly(const char *programName)
{
    gProgramName = QByteArray(programName ? programName : "");
    gArgc = 1;
    gArgv[0] = gProgramName.data();
    gArgv[1] = nullptr;
    return gArgc;
}
} // namespace

TApplication::TApplication(const char *programName)
    : QApplication(ProgramNameOnly(programName), gArgv)
{
    Application = this;
    InstallFrameworkAccessibility();
    installNativeEventFilter(&FCloseRequests);
    if (platformName().startsWith(QLatin1String("wayland"))) {
        FBlockedCloses = new TBlockedCloseFilter(this);
        installEventFilter(FBlockedCloses);
    }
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
        if (!FIconFile.isEmpty())
            new TAfterFirstFrame(FMainForm, [path = FIconFile] { setWindowIcon(QIcon(path)); });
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
