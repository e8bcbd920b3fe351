#pragma once

#include <QPushButton>

// A push button; OnClick is raised with the button as Sender. Its caption is drawn whole
// inside the face: in a smaller font when the face is too small for it (see FitText).
class TButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int TabOrder READ TabOrder WRITE SetTabOrder)
public:
    explicit TButton(QWidget *parent = nullptr);
    QString Text() const { return text(); }
    void SetText(const QString &caption) { setText(caption); }
    // Place among the siblings in the window's keyboard focus order.
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order) { FTabOrder = order; }

Q_SIGNALS:
    void OnClick(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int FTabOrder = 0;
    QString FElidedHint; // the whole caption, as the hint while the caption is elided
};
