#include "TButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Q_EMIT OnClick(this); });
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
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect face = rect().adjusted(2, 0, -2, 0);
    // Where the desktop font is wider than the one the window was laid out for, the caption
    // shrinks a little rather than lose letters.
    const int needed = fontMetrics().horizontalAdvance(caption);
    if (needed > face.width() && font().pointSizeF() > 0) {
        QFont smaller = font();
        smaller.setPointSizeF(std::max(6.0, font().pointSizeF() * face.width() / needed));
        painter.setFont(smaller);
    }
    painter.drawItemText(face, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), caption, QPalette::ButtonText);
}
