#pragma once

#include "FrameworkTypes.h"
#include "TAlignedLayout.h"

#include <QMarginsF>
#include <QMetaMethod>
#include <QPointF>
#include <QPointer>
#include <QSharedData>
#include <QVariant>
#include <QVector>
#include <QSizeF>
#include <QWidget>

#include <memory>

class TControl;

// A property of a class by its index, and the index of a property by its name (a literal, whose
// address is the key), each looked up once per class: building a QMetaProperty looks up its
// type and enumerator again every time, and a name is found by comparing strings. They are
// how parts keep and show what their items hold.
const QMetaProperty &CachedProperty(const QMetaObject *meta, int index);
int CachedPropertyIndex(const QMetaObject *meta, const char *name);

// The name as kept for good (a component's name, a part's name in its item): at its length, since
// a string built by appending carries spare room that would stay allocated with it.
QString KeptName(const QString &name);

// Where a control built from a template comes from: what makes its animations when a trigger
// first concerns them, and what the template gives each of its properties. It must outlive the
// control or be taken from it first.
class TAnimationSource
{
public:
    virtual void CreateAnimations(TControl *target) const = 0;
    // The value the template gives the property at propertyIndex (of target's class).
    virtual QVariant TemplateValue(const TControl *target, int propertyIndex) const = 0;

protected:
    ~TAnimationSource() = default;
};

// What was written on a part of a list item through its calls, beyond what its template gave
// it: one value per property (by the index of the property in the part's class; never one
// equal to the template's), and the click route. Values are shared: every item whose part was
// given the same values holds the same copy (see TControl::BindState). The route is a method
// of the receiver's class taken as one of QObject's, so that one value fits every receiver;
// it ends with the receiver.
struct TPartValues : QSharedData {
    QVector<QPair<int, QVariant>> Properties; // ordered by property index
    QPointer<QObject> Receiver;
    void (QObject::*Method)(QObject *) = nullptr;

    const QVariant *Find(int propertyIndex) const;
    bool operator==(const TPartValues &other) const;
    bool operator!=(const TPartValues &other) const { return !(*this == other); }
};
using TPartValuesRef = QExplicitlySharedDataPointer<const TPartValues>;

// A string held in one pointer, for what many objects keep and few have: null, or one block
// with the length and the UTF-16 characters (a part's name in an item: a third of the size a
// QString and its data take for a short name).
class TPackedString
{
public:
    TPackedString() = default;
    TPackedString(const TPackedString &other) { *this = other.View(); }
    TPackedString &operator=(const TPackedString &other);
    // A null string packs as null.
    TPackedString &operator=(QStringView text);
    TPackedString &operator=(const QString &text);

    bool isNull() const { return !FBlock; }
    QStringView View() const;
    QString ToString() const { return isNull() ? QString() : View().toString(); }

private:
    std::unique_ptr<char16_t[]> FBlock; // two units of length, then the characters
};

// All that an item keeps of one part: its component name (null: the template's) and the
// values written on it (null: none).
struct TPartState {
    TPackedString Name;
    TPartValuesRef Values;
};

// Base of the framework's own visual controls. The component name is the QObject objectName;
// the style name (the key that finds a part inside a templated presentation) is separate, so
// renaming a part never breaks a look-up by its style name.
//
// A control that is a part of a list item is bound to the state its item keeps for it
// (BindState): every write through the control's calls, its animations' included, goes into
// that state, which is the whole truth of the part; the widget only shows it.
//
// HitTest off makes the control transparent for the mouse: presses go to what lies beneath.
// A hit-testable control takes its presses itself and raises OnClick when a press is released
// over it. Opacity and RotationAngle are properties so that animations can drive them by name.
class TControl : public QWidget, public TAlignedWidget, public TTabOrdered
{
    Q_OBJECT
    Q_PROPERTY(QString StyleName READ StyleName WRITE SetStyleName)
    T_ALIGNED_WIDGET_PROPERTIES
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool HitTest READ HitTest WRITE SetHitTest)
    Q_PROPERTY(Framework::TCursor Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    T_TAB_ORDER_PROPERTY
    Q_PROPERTY(double Opacity READ Opacity WRITE SetOpacity)
    Q_PROPERTY(double RotationAngle READ RotationAngle WRITE SetRotationAngle)
    Q_PROPERTY(bool IsMouseOver READ IsMouseOver)

public:
    explicit TControl(QWidget *parent = nullptr);
    ~TControl() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name);

    QString StyleName() const { return FStyleName; }
    void SetStyleName(const QString &name);

    // Align, Margins, Position, Size and DesignRect come from TAlignedWidget, TabOrder from
    // TTabOrdered.
    double Height() const { return DesignRect().height(); }
    void SetHeight(double height) { SetSize(QSizeF(DesignRect().width(), height)); }

    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);

    bool HitTest() const { return FHitTest; }
    void SetHitTest(bool hitTest);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    QString Hint() const { return FHint; }
    void SetHint(const QString &hint);

    double Opacity() const { return FOpacity; }
    void SetOpacity(double opacity);
    double RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(double angle);

    bool IsMouseOver() const { return FIsMouseOver; }
    // Whether any control's IsMouseOver is set.
    static bool AnyMouseOver();

    // OnClick := method of receiver. The route replaces any earlier one and ends with the
    // receiver. A part of a list item keeps it in its item's state, nowhere else.
    template <class Receiver>
    void SetOnClick(Receiver *receiver, void (Receiver::*method)(QObject *))
    {
        SetClickRoute(receiver, static_cast<void (QObject::*)(QObject *)>(method));
    }
    void ClearOnClick() { SetClickRoute(nullptr, nullptr); }
    // Whether a click reaches anyone: a route, or a connection to the OnClick signal.
    bool HasOnClick() const;
    // Whether someone connected to the OnClick signal itself (not the route): such a part is
    // held by whoever did, and its list keeps it that item's.
    bool HasClickConnection() const;
    // Raises OnClick with this control as Sender, as a click released over it does.
    void Click();

    // What makes this control's animations, once, on the first trigger that concerns them;
    // null for none.
    void SetAnimationSource(const TAnimationSource *source) { FAnimationSource = source; }

    // Stops every animation of this control and of its child controls.
    void StopAnimations();

    // Binds the control to state (null unbinds): from now on every write through the
    // control's calls goes into state, as what differs from the template (see
    // TAnimationSource::TemplateValue), and the click route lives there alone. Binding shows
    // nothing by itself: whoever binds writes the state's values first (see Show). The state
    // must outlive the binding.
    void BindState(TPartState *state);
    TPartState *State() const { return FState; }
    // Writes values' properties on the control, and the template's for those of shown that
    // values lacks, without keeping them anywhere.
    void Show(const TPartValues *values, const TPartValues *shown);
    // Whether the bound state holds a value for the property.
    bool IsKept(const char *property) const;
    // The bound state's value for the property goes back to the template's.
    void Unkeep(const char *property);

    // While one lives, writes on the control are not kept (building, applying style data).
    class TUnkept
    {
    public:
        explicit TUnkept(TControl *control) : FControl(control) { ++FControl->FUnkept; }
        ~TUnkept() { --FControl->FUnkept; }
        TUnkept(const TUnkept &) = delete;
        TUnkept &operator=(const TUnkept &) = delete;

    private:
        TControl *FControl;
    };

Q_SIGNALS:
    // Raised with this control as Sender when it is clicked.
    void OnClick(QObject *Sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // A hint given while the control was hidden becomes its tool tip now.
    void showEvent(QShowEvent *event) override;
    void SetIsMouseOver(bool over);
    // The property was written through the control's calls: a bound control keeps it.
    void Keep(const char *property);
    void SettingWritten(const char *property) override { Keep(property); }
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    void RaiseTrigger(const QString &property);
    void SetClickRoute(QObject *receiver, void (QObject::*method)(QObject *));
    // Replaces the bound state's values by a copy changed by change.
    template <class Change>
    void ChangeValues(Change &&change);
    // OnClick reaches the route (the state's, or the control's own) through one connection,
    // made again from it whenever it changes. An unbound part, which shows nothing and takes
    // no input, keeps it until it is bound again or clicked (most items of a list share one
    // route, so a reused row keeps its connection).
    void ConnectRoute();

    QString FStyleName;
    const TAnimationSource *FAnimationSource = nullptr;
    TPartState *FState = nullptr;
    int FUnkept = 0;
    // The route of a control that is no item's part.
    QPointer<QObject> FReceiver;
    void (QObject::*FMethod)(QObject *) = nullptr;
    QMetaObject::Connection FRouteConnection;
    QPointer<QObject> FRouteReceiver; // of FRouteConnection
    void (QObject::*FRouteMethod)(QObject *) = nullptr;
    bool FRouteStale = false; // unbound since FRouteConnection was made
    int FClickConnections = 0; // to OnClick, the route's included
    double FOpacity = 1.0;
    double FRotationAngle = 0.0;
    TCursor FCursor = crDefault;
    // The hint; a hidden part of a template gives it to Qt as its tool tip once shown (a row
    // bound out of view takes its item's hints for nothing).
    QString FHint;
    bool FHintPending = false;
    bool FHitTest = true;
    bool FIsMouseOver = false;
    bool FPressed = false;
    bool FAnimationsMade = false;
};

// Maps a framework cursor value to Qt's pointer shape (crHelp: the arrow with a question mark).
Qt::CursorShape CursorShapeOf(TCursor cursor);

// Tells assistive technology that the name of object changed; costs nothing while no
// assistive technology is active, and nothing for what is not on screen.
void NotifyAccessibleNameChanged(QObject *object);
