/*
 * A zero-interval timer looks for an open message box on each pass of the running event loop,
 * records it in Answered and closes it.
 */
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

TMessageBoxAnswerer::TMessageBoxAnswerer()
{
    connect(&FTimer, &QTimer::timeout, this, &TMessageBoxAnswerer::Poll);
    FTimer.start(0);
}

QStringList TMessageBoxAnswerer::Texts() const
{
    QStringList texts;
    for (const TAnsweredMessageBox &box : Answered)
        texts << box.Text;
    return texts;
}

void TMessageBoxAnswerer::Poll()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // A box not yet visible is left for a later tick.
    if (!box || !box->isVisible())
        return;
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    // Recorded while the box is still open; a box without OK gives false.
    Answered.push_back({box->text(), ok && box->buttons().size() == 1});
    if (ok)
        ok->click();
    else
        box->reject();
}

QVector<TAnsweredMessageBox> AnswerMessageBoxesDuring(const std::function<void()> &action)
{
    // Answering stops when this goes out of scope.
    TMessageBoxAnswerer answerer;
    action();
    return answerer.Answered;
}

TMessageRecorder::TMessageRecorder()
    : FPresenter([this](const QString &text) { Texts << text; })
{
}
