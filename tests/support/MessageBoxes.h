#pragma once

// Message boxes in tests: real modal boxes answered from a timer, or ShowMessage turned into a
// list of texts so that no box opens at all.

#include "TDialogs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

// What a modal message box showed before it was answered.
struct TAnsweredMessageBox {
    QString Text;
    bool OnlyOkButton = false;
};

// While alive, answers every application-modal QMessageBox that opens: records it, then clicks
// OK. It polls from the box's own event loop, so a handler blocked in ShowMessage gets its
// answer. A modal widget that is not a QMessageBox is left alone (the test then times out).
class TMessageBoxAnswerer : public QObject
{
public:
    TMessageBoxAnswerer();

    QVector<TAnsweredMessageBox> Answered;
    QStringList Texts() const;

private:
    void Poll();
    QTimer FTimer;
};

// Runs action under a TMessageBoxAnswerer and returns the boxes it answered.
QVector<TAnsweredMessageBox> AnswerMessageBoxesDuring(const std::function<void()> &action);

// While alive, ShowMessage opens no box: the texts are collected in Texts.
class TMessageRecorder
{
public:
    TMessageRecorder();
    QStringList Texts;

private:
    TScopedMessagePresenter FPresenter;
};
