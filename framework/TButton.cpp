/*
 * Forwards Qt's clicked signal as OnClick, passing the button itself.
 */
#include "TButton.h"

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Q_EMIT OnClick(this); });
}
