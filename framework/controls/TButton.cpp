#include "TButton.h"

#include "TextDraw.h"
#include "TextFit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPen>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>


// A held key repeats under X as a release and a press that carry the same time; Qt marks the
// pair as a repeat only if the press is already in its queue when it reads the release, and
// under load (measured under openbox: often) the press comes 1-3 ms later. A Space so
// released would click on every repeat: its click waits a moment (kSpaceReleaseWaitMs), and
// a press of the same time before then is the rest of the repeat (the button stays down). No
// one lets a key go and presses it again within the same millisecond.
// While it waits, anything else the user does comes after the click: the release was the
// user's, since a repeat's press comes before any other input. So the click is made at once
// when any other key's press, a pointer's press or a touch reaches the program (Tab included,
// which moves the focus before any key handler sees it), and a focus taken away meanwhile (by
// another window) still leaves the click owed.
namespace {
constexpr int kSpaceReleaseWaitMs = 20;

bool EndsSpaceWait(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}
} // namespace

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Q_EMIT OnClick(this); });
    FSpaceRelease.setSingleShot(true);
    FSpaceRelease.setInterval(kSpaceReleaseWaitMs);
    connect(&FSpaceRelease, &QTimer::timeout, this, &TButton::FinishSpaceRelease);
}

TButton::~TButton()
{
    if (FSpaceReleasedAt != 0 && qApp)
        qApp->removeEventFilter(this);
}

bool TButton::IsRepeatOfSpace(const QKeyEvent *event) const
{
    return FSpaceReleasedAt != 0 && event->key() == Qt::Key_Space && event->timestamp() == FSpaceReleasedAt;
}

void TButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown() && event->timestamp() != 0
        && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        FinishSpaceRelease(); // one still waiting (its repeat never came) is the user's
        FSpaceReleasedAt = event->timestamp();
        qApp->installEventFilter(this);
        FSpaceRelease.start();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    if (IsRepeatOfSpace(event)) {
        FSpaceReleasedAt = 0; // a repeat after all: still held
        FSpaceRelease.stop();
        qApp->removeEventFilter(this);
        event->accept();
        return;
    }
    FinishSpaceRelease(); // a release before any other key is handled, as it came
    QPushButton::keyPressEvent(event);
}

bool TButton::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application only while a Space release waits.
    if (FSpaceReleasedAt == 0 || !EndsSpaceWait(event))
        return QPushButton::eventFilter(watched, event);
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (key && IsRepeatOfSpace(static_cast<QKeyEvent *>(event)))
        return false; // the press of a repeat, on its way to keyPressEvent
    // The click's handler may open a box, or even take the window or the target away.
    const QPointer<QObject> target(watched);
    FinishSpaceRelease();
    return !target; // an event whose target went is dropped
}

void TButton::FinishSpaceRelease()
{
    FSpaceRelease.stop();
    if (FSpaceReleasedAt == 0)
        return;
    FSpaceReleasedAt = 0;
    qApp->removeEventFilter(this);
    if (isDown()) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QPushButton::keyReleaseEvent(&release);
    } else {
        // The focus went meanwhile (to another window, or moved by the program), and a button
        // that loses it is lifted: the click is still the user's.
        click();
    }
}

namespace {
// The focus mark, in device pixels: a frame this far inside the button's edge, this thick, and
// the gap kept clear between it and the caption, at least one device pixel each.
constexpr double kMarkInset = 1, kMarkWidth = 2, kMarkGap = 1;

int DevicePixels(double logical, double ratio)
{
    return std::max(1, int(std::lround(logical * ratio)));
}
} // namespace

TButton::TGeometry TButton::Geometry(const QRect &rect, const QRect &contents, double ratio)
{
    // Whole device pixels, so that the mark is crisp at any scale and the caption's room ends
    // where the mark's gap begins.
    const int inset = DevicePixels(kMarkInset, ratio);
    const int width = DevicePixels(kMarkWidth, ratio);
    const int clear = inset + width + DevicePixels(kMarkGap, ratio);
    const QRectF device(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio);
    const QRectF mark = device.adjusted(inset, inset, -inset, -inset);
    const QRectF inside = device.adjusted(clear, clear, -clear, -clear);
    auto logical = [ratio](const QRectF &r) { return QRectF(r.topLeft() / ratio, r.size() / ratio); };
    TGeometry geometry;
    geometry.Mark = logical(mark);
    geometry.MarkWidth = width / ratio;
    // The style's own margins around its content are kept too, where they are wider.
    geometry.Caption = logical(inside).intersected(QRectF(contents));
    return geometry;
}

void TButton::paintEvent(QPaintEvent *)
{
    // The style draws the face; the caption and the focus mark are the button's own, each in
    // a place of its own: the mark just inside the face's edge, the caption inside the mark
    // and within the style's margins, so that the mark never covers a letter.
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
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    const TGeometry geometry = Geometry(rect(), style()->subElementRect(QStyle::SE_PushButtonContents, &option, this), ratio);
    const QRectF face = geometry.Caption;
    // Where the desktop font is wider than the one the window was laid out for, the caption
    // is set tighter, then smaller, until it fits rather than lose letters; only below a
    // legible size is it elided. Whenever it is not drawn as the font has it, the hint shows
    // it whole.
    // Fitting measures the caption at every size it tries: it is done once per caption, font
    // and room, not on every paint (a click paints the button twice).
    // The caption is fitted and centred by its ink: the room above capitals and below the
    // baseline that a line keeps for other letters may lie under the mark.
    constexpr int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!FFit || FFit->Caption != caption || FFit->Room != face || FFit->Font != font() || FFit->Ratio != ratio) {
        FFit = TCaptionFit{caption, font(), face, ratio,
                           FitText(font(), caption, face.size(), flags, this, TFitHeight::Ink), face};
        const TFittedText &fitted = FFit->Fitted;
        const QSizeF lines = TextBoundingSize(fitted.Font, this, face.size(), flags, fitted.Text);
        const QRectF ink = TextInkRect(fitted.Font, this, face.size(), flags, fitted.Text);
        if (!fitted.Elided && lines.height() > 0) {
            // Lines drawn from this top put the ink's middle at the room's, on a device pixel.
            const double top = std::round((face.center().y() - ink.center().y()) * ratio) / ratio;
            FFit->Drawn = QRectF(face.left(), top, face.width(), lines.height());
        }
    }
    const TFittedText &fitted = FFit->Fitted;
    HintWholeText(this, fitted.Elided || !(fitted.Font == font()), caption, FAlteredHint);
    painter.setFont(fitted.Font);
    if (isEnabled()) {
        // What a style draws for an enabled caption, from the layout kept when it was fitted.
        painter.setPen(QPen(palette().brush(QPalette::ButtonText), painter.pen().widthF()));
        DrawText(painter, FFit->Drawn, flags, fitted.Text);
    } else {
        // Disabled, the style may etch or dither the caption.
        painter.drawItemText(FFit->Drawn.toAlignedRect(), flags, palette(), false, fitted.Text, QPalette::ButtonText);
    }
    if (keyboardFocus) {
        // Four bands rather than a stroked rect: a pen's width is centred on the path, and
        // at a fractional scale its edges would fall between pixels.
        const QRectF &m = geometry.Mark;
        const double w = geometry.MarkWidth;
        const QColor colour = palette().color(QPalette::ButtonText);
        painter.fillRect(QRectF(m.left(), m.top(), m.width(), w), colour);
        painter.fillRect(QRectF(m.left(), m.bottom() - w, m.width(), w), colour);
        painter.fillRect(QRectF(m.left(), m.top() + w, w, m.height() - 2 * w), colour);
        painter.fillRect(QRectF(m.right() - w, m.top() + w, w, m.height() - 2 * w), colour);
    }
}
