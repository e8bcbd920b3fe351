#include "TDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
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

int gKeyInHand = 0;

// A key held when the box opens (the Return that opened it from a part) goes on repeating
// into the box, whose OK takes Return and Enter on every press: the box would close at once,
// and the key open the next one. The box takes only keys whose press it saw begin: the
// repeats and the release of a key pressed before it opened are not its own.
// The key in hand when it opened (see TKeyInHand) needs more: under X a repeat is a release
// and a press of the same time, not always marked as one, and the first repeat to reach the
// box once the window manager gives it the keyboard comes as a lone unmarked press. Such a
// press is held back: repeats after it show it was part of the hold; its release without
// repeats shows it was a tap (the key was let go while the keyboard was still on the window
// the box blocks), and the tap is then given to the box whole.
class THeldKeyGuard : public QObject
{
public:
    THeldKeyGuard(QWidget *box, int heldKey)
        : QObject(box), FBox(box), FHeldKey(heldKey)
    {
        qApp->installEventFilter(this);
    }
    ~THeldKeyGuard() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != FBox)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (FHeldKey != 0 && key->key() == FHeldKey && HeldKeyEvent(watched, type, *key))
            return true;
        const bool begun = FBegun.contains(key->key());
        if (key->isAutoRepeat())
            return !begun;
        if (type == QEvent::KeyPress)
            FBegun.insert(key->key());
        if (type == QEvent::KeyRelease)
            return !FBegun.remove(key->key());
        return false;
    }

private:
    // An event of the key in hand: true when it is part of the hold (not the box's).
    bool HeldKeyEvent(QObject *watched, QEvent::Type type, const QKeyEvent &key)
    {
        // A shortcut override comes before its press and decides nothing here.
        if (type == QEvent::ShortcutOverride)
            return true;
        if (key.isAutoRepeat()) {
            FHeldBack = false; // the press held back was a repeat
            return true;
        }
        if (type == QEvent::KeyRelease) {
            if (FHeldBack) {
                // A tap: the box gets its press now, and then the release.
                FHeldKey = 0;
                QKeyEvent press(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
                QCoreApplication::sendEvent(watched, &press);
                return false;
            }
            FReleasedAt = key.timestamp();
            FReleased = true;
            if (FReleasedAt == 0)
                FHeldKey = 0; // no time to pair it with: the hold ends here
            return true;
        }
        if (FReleased) {
            FReleased = false;
            if (key.timestamp() == FReleasedAt)
                return true; // the press of a repeat: still held
            FHeldKey = 0; // a new press, after the release
            return false;
        }
        FHeldBack = true;
        return true;
    }

    QWidget *FBox;
    int FHeldKey; // the key in hand when the box opened, while it is held
    bool FHeldBack = false; // an unmarked press of it waits to show what it was
    bool FReleased = false; // it was let go at FReleasedAt, or that was half a repeat
    ulong FReleasedAt = 0;
    QSet<int> FBegun; // keys pressed while the box was open, not yet released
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
    new THeldKeyGuard(box, gKeyInHand);
    box->exec();
    delete box.data();
}

TKeyInHand::TKeyInHand(int key)
    : FPrevious(gKeyInHand)
{
    gKeyInHand = key;
}

TKeyInHand::~TKeyInHand()
{
    gKeyInHand = FPrevious;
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
