#pragma once

#include "FrameworkTypes.h"
#include "TextFit.h"

#include <QPushButton>
#include <QTimer>

#include <optional>

// A push button; OnClick is raised with the button as Sender. Its caption is drawn whole
// inside the face: set tighter or smaller when the face is too small for it (see FitText).
class TButton : public QPushButton, public TTabOrdered
{
    Q_OBJECT
    T_TAB_ORDER_PROPERTY
public:
    explicit TButton(QWidget *parent = nullptr);
    QString Text() const { return text(); }
    void SetText(const QString &caption) { setText(caption); }

Q_SIGNALS:
    void OnClick(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Ends a Space release held back by keyReleaseEvent (the click), if it is still pending.
    void FinishSpaceRelease();

    // The time of a Space release whose click waits for FSpaceRelease; 0 for none.
    ulong FSpaceReleasedAt = 0;
    QTimer FSpaceRelease;
    QString FElidedHint; // the whole caption, as the hint while the caption is elided
    // The caption as last fitted, and what it was fitted for.
    struct TCaptionFit {
        QString Caption;
        QFont Font;
        QSize Size;
        TFittedText Fitted;
    };
    std::optional<TCaptionFit> FFit;
};
