#pragma once

#include <QString>
#include <QWidget>

// Says a short text to assistive technology (a screen reader speaks it) without moving the
// keyboard focus: what a status line that matters has just come to read.
//
// Qt 6.8 and later carry an announcement event for this. Earlier versions have none, and their
// AT-SPI bridge passes no live-region attribute on; what screen readers do speak there, focus
// or not, is a notification that is shown. So the window of the source gets one TAnnouncer: a
// notification without size, named by the text and shown again for each announcement (it
// takes no input and paints nothing). Nothing happens while no assistive technology is active.
void AnnounceToAssistiveTechnology(QWidget *source, const QString &text);

// The notification that carries announcements on Qt before 6.8; its accessible name is the
// last text announced. One per window, made on the first announcement.
class TAnnouncer : public QWidget
{
    Q_OBJECT
public:
    explicit TAnnouncer(QWidget *window);
    // The announcer of window, or null before its first announcement.
    static TAnnouncer *Of(const QWidget *window);
    void Announce(const QString &text);
};
