#pragma once

// The pointer coming to rest on the centre of a part and leaving it, sent as events (no real
// pointer moves), and the hover animations it starts.

#include <QList>

class QObject;
class QWidget;
class TFloatAnimation;

void SendEnter(QWidget *widget);
void SendLeave(QWidget *widget);

// Animations below root that are running now.
QList<TFloatAnimation *> RunningAnimations(const QObject *root);
bool AnyRunning(const QObject *root);
