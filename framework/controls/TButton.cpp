#include "TButton.h"

#include "TextDraw.h"
#include "TextFit.h"

#include <QKeyEvent>
#include <QPen>
#include <QStyleOptionButton>
#include <QStylePainter>


// A held key repeats under X as a release and a press that carry the same time; Qt marks the
// pair as a repeat only if the press is already in its queue when it reads the release, and
// under load (measured under openbox: often) the press comes 1-3 ms later. A Space so
// released would click on every repeat: its click waits a moment (kSpaceReleaseWaitMs), and
// a press of the same time before then is the rest of the repeat (the button stays down). No
// one lets a key go and presses it again within the same millisecond.
namespace {
constexpr int kSpaceReleaseWaitMs = 20;
}

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Q_EMIT OnClick(this); });
    FSpaceRelease.setSingleShot(true);
    FSpaceRelease.setInterval(kSpaceReleaseWaitMs);
    connect(&FSpaceRelease, &QTimer::timeout, this, &TButton::FinishSpaceRelease);
}

void TButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown() && event->timestamp() != 0
        && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        FSpaceReleasedAt = event->timestamp();
        FSpaceRelease.start();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    if (FSpaceReleasedAt != 0 && event->key() == Qt::Key_Space && event->timestamp() == FSpaceReleasedAt) {
        FSpaceReleasedAt = 0; // a repeat after all: still held
        FSpaceRelease.stop();
        event->accept();
        return;
    }
    FinishSpaceRelease(); // a release before any other key is handled, as it came
    QPushButton::keyPressEvent(event);
}

void TButton::FinishSpaceRelease()
{
    FSpaceRelease.stop();
    if (FSpaceReleasedAt == 0)
        return;
    FSpaceReleasedAt = 0;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QPushButton::keyReleaseEvent(&release);
}

void TButton::paintEvent(QPaintEvent *)
{
    // The style keeps wide margins inside the face, which cut long captions in the window's
    // small buttons: the style draws the face and the focus, the caption gets the whole face.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    // The style's own focus mark, a tint of the highlight, reads at about 2:1 on the face (less
    // under a dark palette); the button draws its own instead, in the caption's colour.
    const bool keyboardFocus = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect face = rect().adjusted(2, 0, -2, 0);
    // Where the desktop font is wider than the one the window was laid out for, the caption
    // is set tighter, then smaller, until it fits rather than lose letters; only below a
    // legible size is it elided, and then the hint shows it whole.
    // Fitting measures the caption at every size it tries: it is done once per caption, font
    // and face size, not on every paint (a click paints the button twice).
    if (!FFit || FFit->Caption != caption || FFit->Size != face.size() || FFit->Font != font())
        FFit = TCaptionFit{caption, font(), face.size(),
                           FitText(font(), caption, face.size(), Qt::AlignCenter | Qt::TextShowMnemonic, this)};
    const TFittedText &fitted = FFit->Fitted;
    HintWholeTextWhileElided(this, fitted, caption, FElidedHint);
    painter.setFont(fitted.Font);
    if (isEnabled()) {
        // What a style draws for an enabled caption, from the layout kept when it was fitted.
        painter.setPen(QPen(palette().brush(QPalette::ButtonText), painter.pen().widthF()));
        DrawText(painter, face, Qt::AlignCenter | Qt::TextShowMnemonic, fitted.Text);
    } else {
        // Disabled, the style may etch or dither the caption.
        painter.drawItemText(face, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), false, fitted.Text, QPalette::ButtonText);
    }
    if (keyboardFocus) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));
    }
}
