#pragma once

#include <QPushButton>

// A push button; OnClick is raised with the button as Sender.
class TButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr);
    QString Text() const { return text(); }
    void SetText(const QString &caption) { setText(caption); }

Q_SIGNALS:
    void OnClick(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
};
