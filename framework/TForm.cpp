/*
 * Runs the alignment engine on load and on resize, centres the window once and swallows tooltips
 * while hints are off.
 */
#include "TForm.h"

#include "AlignEngine.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>

TForm::TForm(QWidget *parent)
    : QWidget(parent)
{
}

void TForm::Loaded()
{
    // Placed first, so OnCreate handlers see the aligned geometry.
    RealignChildWidgets(this);
    Q_EMIT OnCreate(this);
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RealignChildWidgets(this);
}

void TForm::showEvent(QShowEvent *event)
{
    if (!FPlaced && FPosition == TFormPosition::ScreenCenter) {
        if (QScreen *target = screen())
            move(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, frameGeometry().size(), target->geometry()).topLeft());
    }
    // Set on the first show whatever the position, so a window shown again stays where it was
    // left.
    FPlaced = true;
    QWidget::showEvent(event);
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
    // The filter sees events of the whole application, so other windows' tooltips must pass.
    if (event->type() == QEvent::ToolTip && !FShowHint)
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
            return true;
    return QWidget::eventFilter(watched, event);
}
