/*
 * Each frame moves FNow before advance(), because the driver reads the time through elapsed(), and
 * then runs pending events.
 */
#include "AnimationClock.h"

#include <QCoreApplication>

#include <algorithm>

TManualAnimationClock::TManualAnimationClock()
{
    install();
}

TManualAnimationClock::~TManualAnimationClock()
{
    uninstall();
}

void TManualAnimationClock::Frame(int ms)
{
    FNow += ms;
    advance();
    QCoreApplication::processEvents();
}

void TManualAnimationClock::Advance(int ms)
{
    // The last frame takes the remainder: 40 ms runs as 16, 16 and 8.
    for (int left = ms; left > 0; left -= kFrameMs)
        Frame(std::min(left, kFrameMs));
}

bool TManualAnimationClock::AdvanceUntil(const std::function<bool()> &done, int limitMs)
{
    for (int left = limitMs; left > 0; left -= kFrameMs) {
        if (done())
            return true;
        Frame(std::min(left, kFrameMs));
    }
    // Checks again, since the last frame may have made it hold.
    return done();
}
