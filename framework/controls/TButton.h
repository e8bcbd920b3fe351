#pragma once

#include "FrameworkTypes.h"
#include "TextFit.h"

#include <QPushButton>
#include <QTimer>
#include <QRectF>

#include <optional>

// A push button; OnClick is raised with the button as Sender. Its caption is drawn whole
// inside the style's margins and inside the keyboard's focus mark, which is drawn just within
// the face's edge: set tighter or smaller when that room is too small for it (see FitText),
// and then with the whole caption as its hint.
class TButton : public QPushButton, public TTabOrdered
{
    Q_OBJECT
    T_TAB_ORDER_PROPERTY
public:
    explicit TButton(QWidget *parent = nullptr);
    ~TButton() override;
    QString Text() const { return text(); }
    void SetText(const QString &caption) { setText(caption); }

    // Where a button of rect, whose style keeps its content in contents, draws its focus mark
    // (a frame MarkWidth thick, inside Mark) and its caption (inside Caption), on a device of
    // the given pixel ratio.
    struct TGeometry {
        QRectF Mark;
        double MarkWidth = 0;
        QRectF Caption;
    };
    static TGeometry Geometry(const QRect &rect, const QRect &contents, double ratio);

Q_SIGNALS:
    void OnClick(QObject *Sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // While a Space release waits: any other press, anywhere in the program, clicks first.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Ends a Space release held back by keyReleaseEvent (the click), if it is still pending:
    // the button clicks, lifted or not.
    void FinishSpaceRelease();
    // Whether event is the press of an X11 repeat whose release is waiting.
    bool IsRepeatOfSpace(const QKeyEvent *event) const;

    // The time of a Space release whose click waits for FSpaceRelease; 0 for none.
    ulong FSpaceReleasedAt = 0;
    QTimer FSpaceRelease;
    QString FAlteredHint; // the whole caption, as the hint while it is set smaller, tighter or elided
    // The caption as last fitted, and what it was fitted for.
    struct TCaptionFit {
        QString Caption;
        QFont Font;
        QRectF Room;
        double Ratio = 1;
        TFittedText Fitted;
        QRectF Drawn; // where the caption's lines are drawn from
    };
    std::optional<TCaptionFit> FFit;
};
