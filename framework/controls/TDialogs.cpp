#include "TDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {
std::function<void(const QString &)> &Presenter()
{
    static std::function<void(const QString &)> presenter;
    return presenter;
}
} // namespace

void ShowMessage(const QString &text)
{
    if (Presenter()) {
        Presenter()(text);
        return;
    }
    // On the heap and watched: if its parent window is deleted while the box runs, the box
    // goes with it and exec() returns, so nothing here touches freed memory.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                                                QMessageBox::Ok, QApplication::activeWindow());
    box->setWindowModality(Qt::ApplicationModal);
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
