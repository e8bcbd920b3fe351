#include "TForm.h"

#include "TAlignedLayout.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <vector>

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
    new TAlignedLayout(this);
}

void TForm::Loaded()
{
    layout()->activate();
    OrderFocusChain();
    Q_EMIT OnCreate(this);
}

namespace {
// Controls that take the keyboard focus, in the order of the TabOrder of each one and of the
// containers around it.
void CollectTabStops(QWidget *parent, std::vector<QWidget *> &stops)
{
    std::vector<QWidget *> children;
    for (QObject *object : parent->children())
        if (object->isWidgetType() && !static_cast<QWidget *>(object)->isWindow())
            children.push_back(static_cast<QWidget *>(object));
    std::stable_sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
        return a->property("TabOrder").toInt() < b->property("TabOrder").toInt();
    });
    for (QWidget *child : children) {
        if (child->focusPolicy() & Qt::TabFocus)
            stops.push_back(child);
        else
            CollectTabStops(child, stops);
    }
}
} // namespace

void TForm::OrderFocusChain()
{
    std::vector<QWidget *> stops;
    CollectTabStops(this, stops);
    for (size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void TForm::showEvent(QShowEvent *event)
{
    if (!FPlaced && FPosition == TFormPosition::ScreenCenter) {
        CentreOnScreen();
        FFollowFrame = true;
    }
    FPlaced = true;
    QWidget::showEvent(event);
}

QMargins TForm::FrameMargins() const
{
    const QWindow *handle = windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void TForm::CentreOnScreen()
{
    QScreen *target = screen();
    if (!target)
        return;
    FCentredFrame = FrameMargins();
    const QRect frame = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size().grownBy(FCentredFrame),
                                            target->geometry());
    setGeometry(QRect(frame.topLeft() + QPoint(FCentredFrame.left(), FCentredFrame.top()), size()));
    FCentredAt = geometry().topLeft();
}

bool TForm::event(QEvent *event)
{
    // The window manager sets the frame after the first show, and tells no widget event of
    // its own: the window looks again whenever it is moved, resized, painted or activated.
    if (FFollowFrame) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            FollowFrame();
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void TForm::FollowFrame()
{
    const QMargins margins = FrameMargins();
    const QPoint client = geometry().topLeft();
    if (margins == FCentredFrame) {
        if (client != FCentredAt)
            FFollowFrame = false; // moved by the user: it stays where it was put
        return;
    }
    FFollowFrame = false;
    // Framed where it was centred, by the client's corner or by the frame's: centre the
    // framed window instead. A window moved meanwhile stays where it was moved.
    if (client == FCentredAt || client - QPoint(margins.left(), margins.top()) == FCentredAt)
        CentreOnScreen();
}

void TForm::SetShowHint(bool show)
{
    if (FShowHint == show)
        return;
    FShowHint = show;
    // Hints are on by default, so only a window that turns them off watches for them.
    if (show)
        qApp->removeEventFilter(this);
    else
        qApp->installEventFilter(this);
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !FShowHint)
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
            return true;
    return QWidget::eventFilter(watched, event);
}
