/*
 * Implements a widget whose settings can be mirrored into a state record owned by someone else. A
 * setter applies its value to Qt or a field, then Keep reads the property back and stores it in
 * the bound state only if it differs from the template; Show goes the other way, writing stored
 * values to the widget with keeping switched off. Stored values are immutable and shared, so a
 * change builds a new set and swaps it in. Clicks travel from the mouse release through Click and
 * OnClick to a single route connection, while pointer changes travel through SetIsMouseOver to the
 * child animations.
 */
#include "TControl.h"

#include "TFloatAnimation.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <optional>

TControl::TControl(QWidget *parent)
    : QWidget(parent)
    , TAlignedWidget(this)
{
}

namespace {
// Controls whose IsMouseOver is set: none, most of the time, and then no control needs to be
// asked whether the pointer is on it.
int gMouseOverCount = 0;
} // namespace

TControl::~TControl()
{
    // A control destroyed with the pointer on it gets no further SetIsMouseOver(false), so its
    // share of the count is taken back here.
    if (FIsMouseOver)
        --gMouseOverCount;
}

bool TControl::AnyMouseOver()
{
    return gMouseOverCount > 0;
}

namespace {
// What CachedProperty and CachedPropertyIndex know of one class.
struct TClassProperties {
    const QMetaObject *Meta = nullptr;
    // Sized once for the class and filled on demand; it never grows, so references CachedProperty
    // hands out stay valid.
    std::vector<std::optional<QMetaProperty>> ByIndex;
    std::vector<std::pair<const char *, int>> ByName;
};

// Finds or creates the record of a class by the address of its meta object. Records are held
// through unique_ptr, so growth of the list moves none of them and both last and returned
// references stay good.
TClassProperties &PropertiesOf(const QMetaObject *meta)
{
    // A handful of classes: the one asked for last is most often asked for next.
    static std::vector<std::unique_ptr<TClassProperties>> known;
    static TClassProperties *last = nullptr;
    if (last && last->Meta == meta)
        return *last;
    for (const auto &one : known)
        if (one->Meta == meta)
            return *(last = one.get());
    known.push_back(std::make_unique<TClassProperties>());
    last = known.back().get();
    last->Meta = meta;
    last->ByIndex.resize(size_t(std::max(0, meta->propertyCount())));
    return *last;
}
} // namespace

const QMetaProperty &CachedProperty(const QMetaObject *meta, int index)
{
    TClassProperties &properties = PropertiesOf(meta);
    // Covers the -1 that CachedPropertyIndex gives for an unknown name: the caller gets an invalid
    // property instead of an access outside the list.
    if (index < 0 || size_t(index) >= properties.ByIndex.size()) {
        static const QMetaProperty none;
        return none;
    }
    std::optional<QMetaProperty> &property = properties.ByIndex[size_t(index)];
    if (!property)
        property = meta->property(index);
    return *property;
}

// Compares addresses, not text, so name must stay allocated and unchanged for the rest of the
// program, as a literal does. The same text at another address merely adds a second entry. A
// failed look-up is remembered too, as -1.
int CachedPropertyIndex(const QMetaObject *meta, const char *name)
{
    TClassProperties &properties = PropertiesOf(meta);
    for (const auto &[known, index] : properties.ByName)
        if (known == name)
            return index;
    const int index = meta->indexOfProperty(name);
    properties.ByName.emplace_back(name, index);
    return index;
}

namespace {
// Values that parts were given lately: the parts of many items are given the same (the same
// cursor, hint and route), and share one copy of them.
constexpr int kSharedValues = 16;

// Returns an equal recent set if there is one, else puts the new set in a ring of 16 slots, where
// slot 15 is followed by slot 0. Overwriting a slot drops only the ring's reference; states that
// hold the old set keep it alive.
TPartValuesRef Shared(TPartValues &&values)
{
    static TPartValuesRef recent[kSharedValues];
    static int next = 0;
    // Nothing kept is a null reference, so a part equal to its template costs no allocation.
    if (values.Properties.isEmpty() && !values.Receiver)
        return TPartValuesRef();
    for (const TPartValuesRef &known : recent)
        if (known && *known == values)
            return known;
    TPartValuesRef made(new TPartValues(std::move(values)));
    recent[next] = made;
    next = (next + 1) % kSharedValues;
    return made;
}
} // namespace

const QVariant *TPartValues::Find(int propertyIndex) const
{
    for (const auto &pair : Properties)
        if (pair.first == propertyIndex)
            return &pair.second;
    return nullptr;
}

// Without a receiver the method has no effect, so it is left out: two sets whose receivers are
// gone are equal whatever their methods.
bool TPartValues::operator==(const TPartValues &other) const
{
    return Properties == other.Properties && Receiver == other.Receiver
           && (Receiver ? Method == other.Method : true);
}

template <class Change>
void TControl::ChangeValues(Change &&change)
{
    // The current set may be held by other items, so the change is made on a copy. FState must not
    // be null here; the callers check it.
    TPartValues values = FState->Values ? TPartValues(*FState->Values) : TPartValues();
    change(values);
    FState->Values = Shared(std::move(values));
}

TPackedString &TPackedString::operator=(const TPackedString &other)
{
    if (this != &other)
        *this = other.isNull() ? QStringView() : other.View();
    return *this;
}

TPackedString &TPackedString::operator=(const QString &text)
{
    return *this = text.isNull() ? QStringView() : QStringView(text);
}

TPackedString &TPackedString::operator=(QStringView text)
{
    if (text.isNull()) {
        FBlock.reset();
        return *this;
    }
    const auto size = quint32(text.size());
    // The new block is filled before the old one is released, so text may be a view into this very
    // string. An empty but non-null text still gets a block, which keeps it distinct from null.
    auto block = std::make_unique<char16_t[]>(size_t(size) + 2);
    // The length is split over two 16-bit units: 70000 becomes 4464 and 1, and View joins them
    // again as 4464 + 1 * 65536.
    block[0] = char16_t(size & 0xffff);
    block[1] = char16_t(size >> 16);
    std::copy(text.utf16(), text.utf16() + size, block.get() + 2);
    FBlock = std::move(block);
    return *this;
}

QStringView TPackedString::View() const
{
    if (!FBlock)
        return {};
    return QStringView(FBlock.get() + 2, qsizetype(FBlock[0] | quint32(FBlock[1]) << 16));
}

QString KeptName(const QString &name)
{
    return name.capacity() > name.size() ? QString(name.constData(), name.size()) : name;
}

void TControl::SetName(const QString &name)
{
    setObjectName(KeptName(name));
    // A name equal to the style name is stored as null, which stands for the template's name and
    // takes no block.
    if (FState && !FUnkept)
        FState->Name = name == FStyleName ? QString() : objectName();
}

void TControl::SetStyleName(const QString &name)
{
    FStyleName = name;
    Keep("StyleName");
}

void TControl::SetVisible(bool visible)
{
    setVisible(visible);
    Keep("Visible");
}

void TControl::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    Keep("Enabled");
}

void TControl::SetHint(const QString &hint)
{
    FHint = hint;
    // Only a part with an animation source waits for showEvent; other controls get the tool tip at
    // once. Keep reads FHint, so the state is right even while the tool tip is pending.
    FHintPending = FAnimationSource && !isVisible();
    if (!FHintPending && toolTip() != hint)
        setToolTip(hint);
    Keep("Hint");
}

void TControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (FHintPending) {
        FHintPending = false;
        if (toolTip() != FHint)
            setToolTip(FHint);
    }
}

// Must run after the setter has done its work, because it stores what the property now reads: an
// opacity of 1.5 is kept as 1.0. A value equal to the template's removes the entry instead of
// storing it.
void TControl::Keep(const char *property)
{
    if (!FState || FUnkept)
        return;
    const int index = CachedPropertyIndex(metaObject(), property);
    if (index < 0)
        return;
    const QVariant value = CachedProperty(metaObject(), index).read(this);
    const bool asTemplate = FAnimationSource && FAnimationSource->TemplateValue(this, index) == value;
    ChangeValues([&](TPartValues &values) {
        // Keeps the list ordered and free of duplicates: with entries 3 and 7, index 5 finds the
        // position of 7 and is inserted before it.
        auto at = std::lower_bound(values.Properties.begin(), values.Properties.end(), index,
                                   [](const QPair<int, QVariant> &pair, int i) { return pair.first < i; });
        const bool found = at != values.Properties.end() && at->first == index;
        if (asTemplate) {
            if (found)
                values.Properties.erase(at);
        } else if (found) {
            at->second = value;
        } else {
            values.Properties.insert(at, {index, value});
        }
    });
}

bool TControl::IsKept(const char *property) const
{
    return FState && FState->Values && FState->Values->Find(CachedPropertyIndex(metaObject(), property));
}

// Changes the state alone; the widget goes on showing the old value until something writes it.
// IsKept has already proved that the entry exists, so the search below cannot miss.
void TControl::Unkeep(const char *property)
{
    if (!IsKept(property))
        return;
    const int index = CachedPropertyIndex(metaObject(), property);
    ChangeValues([&](TPartValues &values) {
        values.Properties.erase(std::find_if(values.Properties.begin(), values.Properties.end(),
                                             [&](const QPair<int, QVariant> &pair) { return pair.first == index; }));
    });
}

// Writes just the difference between shown, what the widget displays now, and values. With shown
// {5: a, 7: b} and values {7: b, 9: c}, property 5 returns to the template's value, 7 is skipped
// and 9 is written. A null shown means every entry of values is written.
void TControl::Show(const TPartValues *values, const TPartValues *shown)
{
    // The writes below go through the ordinary setters, which would otherwise store them in the
    // bound state.
    const TUnkept quiet(this);
    if (shown && FAnimationSource)
        for (const auto &pair : shown->Properties)
            if (!values || !values->Find(pair.first))
                CachedProperty(metaObject(), pair.first).write(this, FAnimationSource->TemplateValue(this, pair.first));
    if (values)
        for (const auto &pair : values->Properties)
            if (const QVariant *before = shown ? shown->Find(pair.first) : nullptr; !before || *before != pair.second)
                CachedProperty(metaObject(), pair.first).write(this, pair.second);
}

void TControl::SetClickRoute(QObject *receiver, void (QObject::*method)(QObject *))
{
    // Half a route counts as none, so receiver and method are set or null together.
    if (!receiver || !method) {
        receiver = nullptr;
        method = nullptr;
    }
    if (!FState) {
        FReceiver = receiver;
        FMethod = method;
    } else {
        ChangeValues([&](TPartValues &values) {
            values.Receiver = receiver;
            values.Method = method;
        });
    }
    ConnectRoute();
}

void TControl::BindState(TPartState *state)
{
    FState = state;
    // Unbinding leaves the old connection in place and marks it stale; the next BindState or Click
    // compares it with the route then in force.
    if (!state && FRouteConnection) {
        FRouteStale = true;
        return;
    }
    ConnectRoute();
}

void TControl::Click()
{
    // A control clicked while unbound must not reach the previous item's receiver, so the route is
    // settled before the signal goes out.
    if (FRouteStale)
        ConnectRoute();
    Q_EMIT OnClick(this);
}

void TControl::ConnectRoute()
{
    QObject *receiver = FReceiver;
    void (QObject::*method)(QObject *) = FMethod;
    // For a bound part the state decides alone, even when it holds no route; FReceiver and FMethod
    // then play no role.
    if (FState) {
        receiver = FState->Values ? FState->Values->Receiver.data() : nullptr;
        method = FState->Values ? FState->Values->Method : nullptr;
    }
    FRouteStale = false;
    // The method is compared as well as the receiver, since one object can handle different parts
    // with different methods.
    if (FRouteConnection && receiver == FRouteReceiver && method == FRouteMethod)
        return;
    if (FRouteConnection)
        disconnect(FRouteConnection);
    FRouteConnection = receiver && method ? connect(this, &TControl::OnClick, receiver, method) : QMetaObject::Connection();
    FRouteReceiver = receiver;
    FRouteMethod = method;
}

bool TControl::HasOnClick() const
{
    if (FState ? FState->Values && FState->Values->Receiver : bool(FReceiver))
        return true;
    return HasClickConnection();
}

bool TControl::HasClickConnection() const
{
    static const QMetaMethod onClick = QMetaMethod::fromSignal(&TControl::OnClick);
    // The route's own connection is counted by connectNotify like the others and is discounted
    // here: a route plus one outside connection gives 2 > 1, a route alone gives 1 > 1 and so
    // false.
    return FClickConnections > (FRouteConnection ? 1 : 0) && isSignalConnected(onClick);
}

void TControl::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&TControl::OnClick))
        ++FClickConnections;
}

void TControl::disconnectNotify(const QMetaMethod &signal)
{
    // An invalid signal: every connection went at once.
    if (!signal.isValid())
        FClickConnections = 0;
    else if (signal == QMetaMethod::fromSignal(&TControl::OnClick) && FClickConnections > 0)
        --FClickConnections;
}

void TControl::SetHitTest(bool hitTest)
{
    FHitTest = hitTest;
    setAttribute(Qt::WA_TransparentForMouseEvents, !hitTest);
    Keep("HitTest");
}

void TControl::SetCursor(TCursor cursor)
{
    // The same cursor again changes nothing (a template part given the template's own).
    const bool shown = cursor == crDefault ? !testAttribute(Qt::WA_SetCursor)
                                           : testAttribute(Qt::WA_SetCursor) && this->cursor().shape() == CursorShapeOf(cursor);
    if (cursor != FCursor || !shown) {
        FCursor = cursor;
        if (cursor == crDefault)
            unsetCursor();
        else
            setCursor(CursorShapeOf(cursor));
    }
    Keep("Cursor");
}

void TControl::SetOpacity(double opacity)
{
    // Clamped before the comparison, so an out-of-range value that lands on the current opacity
    // causes no repaint.
    opacity = qBound(0.0, opacity, 1.0);
    if (qFuzzyCompare(FOpacity, opacity))
        return;
    FOpacity = opacity;
    update();
    Keep("Opacity");
}

void TControl::SetRotationAngle(double angle)
{
    if (qFuzzyCompare(FRotationAngle, angle))
        return;
    FRotationAngle = angle;
    update();
    Keep("RotationAngle");
}

namespace {
// Every animation among the descendants of object; walked in place, as a row is unbound on
// every step of a scroll.
void StopAnimationsUnder(const QObject *object)
{
    for (QObject *child : object->children()) {
        if (auto *animation = qobject_cast<TFloatAnimation *>(child))
            animation->StopAnimation();
        StopAnimationsUnder(child);
    }
}
} // namespace

// A stopped run writes its final value through the target's property, so on a bound part that
// value also reaches the state. Animations that were not started change nothing.
void TControl::StopAnimations()
{
    StopAnimationsUnder(this);
}

void TControl::mousePressEvent(QMouseEvent *event)
{
    // A press queued before the control was hidden (by a handler, or its item removed) clicks
    // nothing.
    if (event->button() != Qt::LeftButton || !isVisible()) {
        event->ignore();
        return;
    }
    FPressed = true;
    event->accept();
}

void TControl::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is cleared before Click, since the members may no longer exist afterwards. A
    // release outside the control ends the press without a click.
    const bool wasPressed = FPressed;
    FPressed = false;
    event->accept();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
    // Nothing of this object may be used past Click(): a handler can close the window.
}

void TControl::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    SetIsMouseOver(true);
}

void TControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    SetIsMouseOver(false);
}

void TControl::hideEvent(QHideEvent *event)
{
    // A control that disappears under the pointer gets no Leave.
    QWidget::hideEvent(event);
    // Also lets the triggers run, so a hover animation does not stay active on a hidden control.
    SetIsMouseOver(false);
    FPressed = false;
}

void TControl::SetIsMouseOver(bool over)
{
    // Lets each control count at most once in gMouseOverCount, even when a hide follows a leave.
    if (FIsMouseOver == over)
        return;
    // Set before the trigger is raised, because the animations read the property back to decide
    // whether to start or stop.
    FIsMouseOver = over;
    gMouseOverCount += over ? 1 : -1;
    RaiseTrigger(QStringLiteral("IsMouseOver"));
}

void TControl::RaiseTrigger(const QString &property)
{
    if (FAnimationSource && !FAnimationsMade) {
        // Set before the call, so a trigger raised while the animations are being made does not
        // make them twice.
        FAnimationsMade = true;
        FAnimationSource->CreateAnimations(this);
    }
    // Direct children only: an animation drives its parent, so those deeper down belong to other
    // controls.
    for (auto *animation : findChildren<TFloatAnimation *>(Qt::FindDirectChildrenOnly))
        animation->ProcessTrigger(this, property);
}

Qt::CursorShape CursorShapeOf(TCursor cursor)
{
    switch (cursor) {
    case Framework::crArrow: return Qt::ArrowCursor;
    case Framework::crCross: return Qt::CrossCursor;
    case Framework::crIBeam: return Qt::IBeamCursor;
    case Framework::crSizeAll: return Qt::SizeAllCursor;
    case Framework::crHourGlass: return Qt::WaitCursor;
    case Framework::crNo: return Qt::ForbiddenCursor;
    case Framework::crHelp: return Qt::WhatsThisCursor;
    case Framework::crHandPoint: return Qt::PointingHandCursor;
    case Framework::crDefault: break;
    }
    // Reached for crDefault and for values without a case. SetCursor does not come here for
    // crDefault; it unsets the cursor, and the widget then follows its parent's.
    return Qt::ArrowCursor;
}

void NotifyAccessibleNameChanged(QObject *object)
{
    if (!QAccessible::isActive())
        return;
    // Nothing to announce for what is not on screen (parts being built, windows not shown).
    if (auto *widget = qobject_cast<QWidget *>(object); !widget || !widget->isVisible())
        return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
