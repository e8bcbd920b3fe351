#include "TStatusLabel.h"

#include "TAnnouncer.h"
#include "TextDraw.h"

#include <QAccessible>
#include <QTimer>

#include <algorithm>
#include <cmath>

TStatusLabel::TStatusLabel(QWidget *parent)
    : TLabel(parent)
{
}

void TStatusLabel::SetText(const QString &text)
{
    if (Text() == text)
        return;
    // Drawn in its own font and whole: only then do the kept words stay where they were.
    if (!FShown)
        FShown = TShownText{Text(), DrawnWholeInOwnFont()};
    StoreText(text);
    UpdateChangedText();
    NotifyAccessibleNameChanged(this);
    if (FAnnounceChanges && !FAnnouncePending && isVisible() && QAccessible::isActive()) {
        // Once the turn of the loop is over, and no sooner than a while after the last one: a
        // listener hears the text that holds, not every step of a burst of changes.
        FAnnouncePending = true;
        const qint64 sinceLast = FLastAnnounced.isValid() ? FLastAnnounced.elapsed() : kAnnounceSpacingMs;
        QTimer::singleShot(int(std::max<qint64>(0, kAnnounceSpacingMs - sinceLast)), this, [this] {
            FAnnouncePending = false;
            FLastAnnounced.start();
            if (isVisible())
                AnnounceToAssistiveTechnology(this, Text());
        });
    }
}

void TStatusLabel::UpdateChangedText()
{
    // The words the texts share up to the last space stay where they were, so only the rest
    // is repainted.
    const QString &before = FShown->Text;
    const QString &after = Text();
    qsizetype same = 0;
    const qsizetype common = std::min(before.size(), after.size());
    while (same < common && before[same] == after[same])
        ++same;
    const qsizetype kept = same > 0 ? after.lastIndexOf(QLatin1Char(' '), same - 1) + 1 : 0;
    if (AutoSize() || kept <= 0 || !FShown->Whole || !IsOneLineFromLeft() || before.contains(QLatin1Char('\n'))) {
        update();
        FShown.reset();
        return;
    }
    // The kept words end where the layout the text is drawn from puts the first changed one.
    const qreal edge = TextCursorX(font(), this, after, int(kept));
    if (edge < 0) {
        update();
        FShown.reset();
        return;
    }
    const int left = std::max(0, int(std::floor(edge)) - 1);
    update(QRect(left, 0, width() - left, height()));
    // Whether the text still fits in the label's own font is measured once per turn of the
    // event loop, however often the text changed in it (a click writes the count line twice),
    // and before the repaint: the queued call is delivered before the window's update request,
    // which Qt posts at a lower priority.
    if (!FFitCheckPending) {
        FFitCheckPending = true;
        QMetaObject::invokeMethod(this, &TStatusLabel::CheckFitBeforeRepaint, Qt::QueuedConnection);
    }
}

void TStatusLabel::CheckFitBeforeRepaint()
{
    FFitCheckPending = false;
    FShown.reset();
    // A text that now needs a tighter or smaller font moves all of its words.
    if (const TFittedText &now = Fitted(); now.Font != font() || now.Elided)
        update();
}
