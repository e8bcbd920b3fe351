#include "TFloatAnimation.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace {
// Elapsed times come in as milliseconds / 1000, which x87 arithmetic (32-bit x86 without SSE2)
// may keep a hair below the same time read from the template: a nanosecond of slack keeps a
// run that is at the end of its delay or of its cycle there on every build.
constexpr double kTimeSlack = 1e-9;
} // namespace

std::optional<double> TAnimationTimeline::ValueAt(double Elapsed) const
{
    if (Elapsed + kTimeSlack < Delay)
        return std::nullopt;
    const double from = Inverse ? StopValue : StartValue;
    const double to = Inverse ? StartValue : StopValue;
    if (Duration <= 0)
        return to;
    double t = std::max(0.0, Elapsed - Delay);
    const double cycle = AutoReverse ? 2 * Duration : Duration;
    if (!Loop && t + kTimeSlack >= cycle)
        return AutoReverse ? from : to;
    t = std::fmod(t, cycle);
    const double progress = t < Duration ? t / Duration : 1.0 - (t - Duration) / Duration;
    return from + (to - from) * progress;
}

double TAnimationTimeline::TotalTime() const
{
    if (Loop)
        return std::numeric_limits<double>::infinity();
    return Delay + (AutoReverse ? 2 : 1) * std::max(0.0, Duration);
}

TFloatAnimation::TFloatAnimation(QObject *parent)
    : QAbstractAnimation(parent)
{
}

void TFloatAnimation::SetTrigger(const QString &trigger)
{
    FTrigger = trigger;
    if (!ParseTrigger(trigger, &FTriggerProperty, &FTriggerValue))
        FTriggerProperty.clear();
}

bool TFloatAnimation::ParseTrigger(const QString &text, QString *property, bool *value)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString name = text.left(eq).trimmed();
    const QString rhs = text.mid(eq + 1).trimmed().toLower();
    if (rhs != QLatin1String("true") && rhs != QLatin1String("false"))
        return false;
    *property = name;
    *value = rhs == QLatin1String("true");
    return true;
}

int TFloatAnimation::duration() const
{
    const double total = FTimeline.TotalTime();
    return std::isinf(total) ? -1 : int(std::ceil(total * 1000));
}

void TFloatAnimation::StartAnimation()
{
    stop();
    FActive = true;
    start();
    updateCurrentTime(0);
}

void TFloatAnimation::StopAnimation()
{
    // A run that was never started leaves the property alone.
    if (!FActive)
        return;
    FActive = false;
    stop();
    Apply(FTimeline.FinalValue());
}

void TFloatAnimation::ProcessTrigger(const QObject *source, const QString &property)
{
    if (FTriggerProperty.isEmpty() || property != FTriggerProperty)
        return;
    const bool matches = source->property(property.toLatin1().constData()).toBool() == FTriggerValue;
    if (matches)
        StartAnimation();
    else
        StopAnimation();
}

void TFloatAnimation::updateCurrentTime(int currentTime)
{
    if (const std::optional<double> value = FTimeline.ValueAt(currentTime / 1000.0))
        Apply(*value);
}

void TFloatAnimation::Apply(double value)
{
    if (QObject *target = parent())
        target->setProperty(FPropertyName.toLatin1().constData(), value);
}
