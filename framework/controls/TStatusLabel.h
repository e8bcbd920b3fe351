#pragma once

#include "TLabel.h"

#include <QTimer>

#include <optional>

// A label for a status line that changes at its end ("ListBox Item(s): 12" becomes "... 14")
// many times a second: a change repaints only from the last word the old and the new text
// share, while the text stays whole on one line from the left edge in the label's own font;
// any other change repaints the whole label, as a plain TLabel does.
//
// AnnounceChanges: a shown status line says its new text to assistive technology wherever the
// keyboard is, once a burst of changes is over: kAnnounceSettleMs after the last change, the
// text it shows then, once, and not at all when that is the text it said last.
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
    // Says the text to assistive technology once the changes have settled.
    void AnnounceSettledText();

    // What the screen shows from the first change of the text until the next repaint: the
    // text, and whether it is drawn whole in the label's own font.
    struct TShownText {
        QString Text;
        bool Whole = false;
    };
    std::optional<TShownText> FShown;
    bool FFitCheckPending = false;
    bool FNameChangePending = false;
    bool FAnnounceChanges = false;
    QTimer FAnnounceTimer;
    QString FAnnounced;
    // Long enough to span the gaps of a held key or fast presses, short enough to be heard as
    // the answer to the last one.
    static constexpr int kAnnounceSettleMs = 300;
};
