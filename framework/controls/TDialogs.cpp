#include "TDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

#include <cmath>

namespace {
std::function<void(const QString &)> &Presenter()
{
    static std::function<void(const QString &)> presenter;
    return presenter;
}

// The box opens over the window, often with its OK button where the pointer is: the second
// click of a double click that opened it would close it before it could be read. So a press
// on the box within the double-click interval of its opening is not taken; keys act at once.
class TEarlyClickGuard : public QObject
{
public:
    explicit TEarlyClickGuard(QWidget *box)
        : QObject(box), FBox(box)
    {
        FOpened.start();
        qApp->installEventFilter(this);
    }
    ~TEarlyClickGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        if (FOpened.elapsed() >= QApplication::doubleClickInterval()) {
            qApp->removeEventFilter(this); // nothing to guard any more
            return false;
        }
        return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == FBox;
    }

private:
    QWidget *FBox;
    QElapsedTimer FOpened;
};

// Where the platform draws the title bar itself (Qt's Wayland client under a compositor without
// server-side decorations, such as weston), the title is centred over the whole bar and clipped
// between the window icon and the three buttons; a message box is sized to its text, and its
// title ("listbox-items") came out cut. Qt's decoration (bradient) sets the title in the
// application font at 14 px, and starts it where the text would begin at the font's own size.
namespace Decoration {
constexpr int TitlePixelSize = 14;
constexpr int IconRoom = 3 + 5 + 22 + 5;                   // frame, spacing, icon, spacing
constexpr int ButtonsRoom = 8 + 3 * 18 + 2 * 5 + 5;        // margin, three buttons, spacings
constexpr int SideRoom = IconRoom > ButtonsRoom ? IconRoom : ButtonsRoom;
} // namespace Decoration

// The frame width a client-side title bar needs to show title whole, both fonts as it sets them.
int DecoratedTitleWidth(const QString &title, const QFont &font)
{
    QFont titleFont(font);
    titleFont.setPixelSize(Decoration::TitlePixelSize);
    const qreal drawn = QFontMetricsF(titleFont).horizontalAdvance(title);
    const qreal placed = QFontMetricsF(font).horizontalAdvance(title);
    // Centred by the placed width, drawn with the larger font: the end lies half the
    // difference to the right of the centred end.
    const qreal overhang = drawn > placed ? drawn - placed : 0;
    return int(std::ceil(drawn + overhang)) + 2 * Decoration::SideRoom;
}

class TMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        const bool done = QMessageBox::event(event);
        // After the native window is shown its decoration, and so its frame, is known, while its
        // first frame is not drawn yet (at the show event there is no decoration yet). A layout
        // request sizes the box to its text again (a fixed size), so it is widened again after.
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::LayoutRequest)
            FitDecoratedTitle();
        return done;
    }

private:
    void FitDecoratedTitle()
    {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return; // elsewhere the window manager or the system draws and elides the title
        QWindow *window = windowHandle();
        if (window == nullptr)
            return;
        const QMargins frame = window->frameMargins();
        if (frame.top() <= 0)
            return; // a server-side decoration: the compositor fits the title
        const int wanted = DecoratedTitleWidth(windowTitle(), QGuiApplication::font()) - frame.left() - frame.right();
        if (width() < wanted)
            setFixedWidth(wanted);
    }
};
} // namespace

void ShowMessage(const QString &text)
{
    if (Presenter()) {
        Presenter()(text);
        return;
    }
    // On the heap and watched: if its parent window is deleted while the box runs, the box
    // goes with it and exec() returns, so nothing here touches freed memory.
    QPointer<QMessageBox> box = new TMessageBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                                                QMessageBox::Ok, QApplication::activeWindow());
    box->setWindowModality(Qt::ApplicationModal);
    new TEarlyClickGuard(box);
    box->exec();
    delete box.data();
}

TScopedMessagePresenter::TScopedMessagePresenter(std::function<void(const QString &)> presenter)
    : FPrevious(std::move(Presenter()))
{
    Presenter() = std::move(presenter);
}

TScopedMessagePresenter::~TScopedMessagePresenter()
{
    Presenter() = std::move(FPrevious);
}
