#include "TApplication.h"

#include "Accessibility.h"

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
} // namespace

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
