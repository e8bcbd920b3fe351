#pragma once

#include <QAbstractAnimation>
#include <QString>

#include <optional>

class TControl;

// Timing of one float animation, independent of any clock so that it can be checked by table.
struct TAnimationTimeline {
    double StartValue = 0;
    double StopValue = 0;
    double Duration = 0.2; // seconds per swing
    double Delay = 0;      // seconds before the first value is set
    bool AutoReverse = false;
    bool Inverse = false;
    bool Loop = false;

    // Value of the property Elapsed seconds after the run started; nothing while still in the
    // delay (the property keeps whatever value it had). An inverse run heads from the stop
    // value to the start value; with AutoReverse it swings back over one more duration.
    std::optional<double> ValueAt(double Elapsed) const;
    // Seconds until a run that does not loop has ended; infinite for a looping one.
    double TotalTime() const;
    // Value a run leaves behind when it is stopped: the end it was heading for.
    double FinalValue() const { return Inverse ? StartValue : StopValue; }
};

// Animates one double property of its parent control. It is started and stopped by its
// Trigger ("IsMouseOver=true"): when the trigger becomes true any run is stopped and a new one
// starts; when it becomes false the run stops and the property is set to the final value.
// It ticks on Qt's shared animation timer only while it runs.
class TFloatAnimation : public QAbstractAnimation
{
    Q_OBJECT
    Q_PROPERTY(QString StyleName READ StyleName WRITE SetStyleName)
    Q_PROPERTY(QString PropertyName READ PropertyName WRITE SetPropertyName)
    Q_PROPERTY(double StartValue READ StartValue WRITE SetStartValue)
    Q_PROPERTY(double StopValue READ StopValue WRITE SetStopValue)
    Q_PROPERTY(double Duration READ Duration WRITE SetDuration)
    Q_PROPERTY(double Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(bool AutoReverse READ AutoReverse WRITE SetAutoReverse)
    Q_PROPERTY(bool Inverse READ Inverse WRITE SetInverse)
    Q_PROPERTY(bool Loop READ Loop WRITE SetLoop)
    Q_PROPERTY(QString Trigger READ Trigger WRITE SetTrigger)

public:
    explicit TFloatAnimation(QObject *parent = nullptr);

    QString StyleName() const { return FStyleName; }
    void SetStyleName(const QString &name) { FStyleName = name; }
    QString PropertyName() const { return FPropertyName; }
    void SetPropertyName(const QString &name) { FPropertyName = name; }
    double StartValue() const { return FTimeline.StartValue; }
    void SetStartValue(double v) { FTimeline.StartValue = v; }
    double StopValue() const { return FTimeline.StopValue; }
    void SetStopValue(double v) { FTimeline.StopValue = v; }
    double Duration() const { return FTimeline.Duration; }
    void SetDuration(double v) { FTimeline.Duration = v; }
    double Delay() const { return FTimeline.Delay; }
    void SetDelay(double v) { FTimeline.Delay = v; }
    bool AutoReverse() const { return FTimeline.AutoReverse; }
    void SetAutoReverse(bool v) { FTimeline.AutoReverse = v; }
    bool Inverse() const { return FTimeline.Inverse; }
    void SetInverse(bool v) { FTimeline.Inverse = v; }
    bool Loop() const { return FTimeline.Loop; }
    void SetLoop(bool v) { FTimeline.Loop = v; }
    QString Trigger() const { return FTrigger; }
    void SetTrigger(const QString &trigger);
    const TAnimationTimeline &Timeline() const { return FTimeline; }

    bool Running() const { return state() == QAbstractAnimation::Running; }
    // Starts a run from the beginning (the delay first).
    void StartAnimation();
    // Stops a run, if one was started, and leaves the property at the final value.
    void StopAnimation();
    // Reacts to a change of the named trigger property of source.
    void ProcessTrigger(const QObject *source, const QString &property);

    // "IsMouseOver=true" -> ("IsMouseOver", true); false when the text is not of that form.
    static bool ParseTrigger(const QString &text, QString *property, bool *value);

    int duration() const override;

protected:
    void updateCurrentTime(int currentTime) override;

private:
    void Apply(double value);

    QString FStyleName;
    QString FPropertyName;
    QString FTrigger;
    QString FTriggerProperty;
    TAnimationTimeline FTimeline;
    bool FTriggerValue = true;
    bool FActive = false; // started and not stopped since
};
