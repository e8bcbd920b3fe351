#pragma once

#include "TCloseRequests.h"

#include <QApplication>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The application object. CreateForm only records a window class; Run creates the recorded
// windows in order (the first becomes the main window), shows the main window, dispatches
// events until it is closed, releases the windows and returns the exit code 0. Making the
// application object installs the framework's accessibility.
//
// The program takes no command line: the object is made from the program's name alone, so
// none of Qt's own options (-platform, -platformpluginpath, -stylesheet, -qwindowgeometry...)
// reach it. Qt's environment variables still choose the platform. A window manager's close of
// a window blocked by a message box closes the box and then the window (TCloseRequests.h).
class TApplication : public QApplication
{
    Q_OBJECT
public:
    // programName is argv[0] (null or empty for none); it is copied.
    explicit TApplication(const char *programName);
    ~TApplication() override;

    void Initialize();

    template <class T>
    void CreateForm(T *&reference)
    {
        FFactories.push_back({[&reference]() -> QWidget * {
                                  reference = new T();
                                  return reference;
                              },
                              [&reference] { reference = nullptr; }});
    }

    int Run();

    // The icon of every window, read from the picture at path once the main window has painted
    // its first frame: decoding it loads image plugins that the first frame does not need.
    void SetWindowIconFile(const QString &path) { FIconFile = path; }

private:
    struct TFormFactory {
        std::function<QWidget *()> Create;
        std::function<void()> Forget;
    };
    std::vector<TFormFactory> FFactories;
    TCloseRequestHandler FCloseRequests;
    TBlockedCloseFilter *FBlockedCloses = nullptr; // on Wayland
    QWidget *FMainForm = nullptr;
    QString FIconFile;
};

// The one application object, set while it exists.
extern TApplication *Application;
