#include "TAnnouncer.h"

#include <QAccessible>

void AnnounceToAssistiveTechnology(QWidget *source, const QString &text)
{
    if (!source || text.isEmpty() || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    QWidget *window = source->window();
    TAnnouncer *announcer = TAnnouncer::Of(window);
    if (!announcer)
        announcer = new TAnnouncer(window);
    announcer->Announce(text);
#endif
}

TAnnouncer::TAnnouncer(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("TAnnouncer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

TAnnouncer *TAnnouncer::Of(const QWidget *window)
{
    return window ? window->findChild<TAnnouncer *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TAnnouncer::Announce(const QString &text)
{
    // A screen reader speaks a notification when it is shown: hidden first, then shown with
    // the new name, so each announcement is a showing of its own.
    hide();
    setAccessibleName(text);
    show();
}
