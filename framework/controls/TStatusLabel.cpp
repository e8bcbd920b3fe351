#include "TStatusLabel.h"

#include "TAnnouncer.h"
#include "TextDraw.h"

#include <QAccessible>

#include <algorithm>
#include <cmath>

TStatusLabel::TStatusLabel(QWidget *parent)
    : TLabel(parent)
{
    FAnnounceTimer.setSingleShot(true);
    FAnnounceTimer.setTimerType(Qt::PreciseTimer);
    FAnnounceTimer.setInterval(kAnnounceSettleMs);
    connect(&FAnnounceTimer, &QTimer::timeout, this, &TStatusLabel::AnnounceSettledText);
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
    // Assistive technology hears of the new name once the turn of the event loop is over, once
    // however often the text changed in it: each event is a call back into this program for a
    // screen reader, which has to look at it before it can drop it.
    if (!FNameChangePending && QAccessible::isActive()) {
        FNameChangePending = true;
        QMetaObject::invokeMethod(this, [this] {
            FNameChangePending = false;
            NotifyAccessibleNameChanged(this);
        }, Qt::QueuedConnection);
    }
    // Each change starts the wait again: a burst of changes is said once, when it is over.
    if (FAnnounceChanges && isVisible() && QAccessible::isActive())
        FAnnounceTimer.start();
}

void TStatusLabel::AnnounceSettledText()
{
    // A text that is back to the one said last has nothing new to say.
    if (!isVisible() || Text() == FAnnounced)
        return;
    FAnnounced = Text();
    AnnounceToAssistiveTechnology(this, FAnnounced);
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
