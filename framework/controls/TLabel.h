#pragma once

#include "TControl.h"
#include "TextFit.h"

#include <optional>

// A text label. It draws its text vertically centred and horizontally by TextAlign; with
// AutoSize on, its design size follows the text, whatever size it is given. Without AutoSize
// a text that does not fit its size is set tighter or smaller (see FitText), elided with the
// whole text as its hint only below a legible size. Labels are transparent for the mouse
// unless HitTest is turned on.
//
// Every change of the text repaints the whole label; TStatusLabel repaints less.
class TLabel : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(Framework::TTextAlign TextAlign READ TextAlign WRITE SetTextAlign)

public:
    explicit TLabel(QWidget *parent = nullptr);

    QString Text() const { return FText; }
    // Virtual so that the window description's setter reaches a derived label's own.
    virtual void SetText(const QString &text);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wordWrap);
    TTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TTextAlign align);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void DesignRectChanged() override;

    // Stores the text and measures again what depends on it, without repainting.
    void StoreText(const QString &text);
    // The font and text to paint with, measured again only after the text, font or size changed.
    const TFittedText &Fitted();
    // Whether the text is drawn whole, in the label's own font, as last measured.
    bool DrawnWholeInOwnFont() const { return FFitted && FFitted->Font == font() && !FFitted->Elided; }
    // One line drawn from the left edge, the case that needs no layout pass.
    bool IsOneLineFromLeft() const;

private:
    void FitToText();
    int TextFlags() const;

    QString FText;
    TTextAlign FTextAlign = TTextAlign::Leading;
    bool FAutoSize = false;
    bool FWordWrap = true;
    bool FFitting = false;
    std::optional<TFittedText> FFitted;
    QString FElidedHint; // the whole text, as the hint while the text is elided
};
