#pragma once

// A clock for Qt's animations that a test moves by hand, so that a test of what an animation
// does over time takes no real time. Installed as the animation driver of this thread, it
// drives every animation of the program (QAbstractAnimation and so TFloatAnimation) for as
// long as it lives; the real clock plays no part meanwhile.

#include <QAnimationDriver>

#include <functional>

class TManualAnimationClock : public QAnimationDriver
{
public:
    static constexpr int kFrameMs = 16;

    TManualAnimationClock();
    ~TManualAnimationClock() override;

    qint64 elapsed() const override { return FNow; }

    // Moves the clock on by ms, a frame at a time, handling pending events after each frame.
    void Advance(int ms);
    // Moves the clock on a frame at a time until done() holds, for limitMs at the most; true
    // if it held.
    bool AdvanceUntil(const std::function<bool()> &done, int limitMs);

private:
    void Frame(int ms);

    qint64 FNow = 0;
};
