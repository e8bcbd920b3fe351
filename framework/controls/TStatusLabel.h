#pragma once

#include "TLabel.h"

#include <QElapsedTimer>

#include <optional>

// A label for a status line that changes at its end ("ListBox Item(s): 12" becomes "... 14")
// many times a second: a change repaints only from the last word the old and the new text
// share, while the text stays whole on one line from the left edge in the label's own font;
// any other change repaints the whole label, as a plain TLabel does.
//
// AnnounceChanges: a shown status line says its new text to assistive technology wherever the
// keyboard is: once the turn of the event loop in which it changed is over, and at most every
// kAnnounceSpacingMs, always the text it shows then.
class TStatusLabel : public TLabel
{
    Q_OBJECT
    Q_PROPERTY(bool AnnounceChanges READ AnnounceChanges WRITE SetAnnounceChanges)
public:
    explicit TStatusLabel(QWidget *parent = nullptr);

    void SetText(const QString &text) override;
    bool AnnounceChanges() const { return FAnnounceChanges; }
    void SetAnnounceChanges(bool announce) { FAnnounceChanges = announce; }

private:
    // Repaints what the change of the text from FShown can have changed on screen.
    void UpdateChangedText();
    // Repaints the whole label when the new text no longer fits whole in its own font.
    void CheckFitBeforeRepaint();

    // What the screen shows from the first change of the text until the next repaint: the
    // text, and whether it is drawn whole in the label's own font.
    struct TShownText {
        QString Text;
        bool Whole = false;
    };
    std::optional<TShownText> FShown;
    bool FFitCheckPending = false;
    bool FAnnounceChanges = false;
    bool FAnnouncePending = false;
    QElapsedTimer FLastAnnounced;
    static constexpr qint64 kAnnounceSpacingMs = 250;
};
