#pragma once

#include <QString>
#include <QtGlobal>

// Drops the one warning the offscreen platform prints each time a top-level window's size
// limits change ("This plugin does not support propagateSizeHints()"): a test that resizes
// windows many times would otherwise print it until QtTest's warning limit. Every other message
// goes on to the handler installed before, so call it once QtTest has installed its own, e.g. in
// initTestCase().
inline void DropOffscreenSizeHintWarnings()
{
    static QtMessageHandler Previous = nullptr;
    Previous = qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext &Context, const QString &Message) {
        if (Type == QtWarningMsg && Message == QLatin1String("This plugin does not support propagateSizeHints()"))
            return;
        if (Previous)
            Previous(Type, Context, Message);
    });
}
