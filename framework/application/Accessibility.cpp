#include "Accessibility.h"

#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TListBoxItem.h"
#include "TListBoxRow.h"
#include "TPanel.h"
#include "TAnnouncer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Style names carry a kind prefix and run words together; readers want the words.
QString AccessibleNameFromStyleName(const QString &styleName)
{
    QString base = styleName;
    if (base.size() > 3 && base.startsWith(QLatin1String("Img")) && base.at(3).isUpper())
        base.remove(0, 3);
    QString words;
    for (int i = 0; i < base.size(); ++i) {
        const QChar c = base.at(i);
        if (i > 0 && c.isUpper() && base.at(i - 1).isLower()) {
            words += QLatin1Char(' ');
            words += c.toLower();
        } else {
            words += c;
        }
    }
    return words;
}

// The length of a list, and the place of one of its items (index from 0), in words.
QString CountWords(int count)
{
    return count == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(count);
}

QString PlaceWords(int index, int count)
{
    return QStringLiteral("item %1 of %2").arg(index + 1).arg(count);
}

// Two texts said one after the other; either may be empty.
QString JoinSentences(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return first.isEmpty() ? second : first;
    return first + QStringLiteral(". ") + second;
}

QAccessibleInterface *InterfaceOf(QObject *object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// Whether widget shows on screen. A list's row that has left the view keeps being shown, out of
// the viewport's clip, until it goes: it, and its parts, are on screen only while its item is
// one of the list's items on screen.
bool Showing(const QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    const auto *row = qobject_cast<const TListBoxRow *>(widget);
    if (!row)
        row = qobject_cast<const TListBoxRow *>(widget->parentWidget());
    if (!row || !row->Item() || !row->Item()->ListBox())
        return true;
    return row->Item()->ListBox()->ItemsOnScreen().contains(row->Item());
}

// A framework control; also the base of the list item.
class AccessibleControl : public QAccessibleWidget
{
public:
    AccessibleControl(TControl *control, QAccessible::Role role)
        : QAccessibleWidget(control, role)
    {
    }

    TControl *Control() const { return static_cast<TControl *>(widget()); }

    // A label that takes clicks, and with them the list's keyboard cursor, acts as a button:
    // readers say so, and speak its hint as they do a button's (never a plain label's).
    QAccessible::Role role() const override
    {
        if (qobject_cast<TLabel *>(widget()) && Control()->HasOnClick())
            return QAccessible::Button;
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto *label = qobject_cast<TLabel *>(widget()))
                return label->Text();
            if (qobject_cast<TImage *>(widget())) {
                const QString name = AccessibleNameFromStyleName(Control()->StyleName());
                return name.isEmpty() ? Control()->Name() : name;
            }
        }
        // The control's hint, also while a hidden part has not given it to Qt yet.
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return Control()->Hint();
        return QAccessibleWidget::text(t);
    }

    // Items out of view, and their parts, keep stale geometry: report them as off screen.
    QRect rect() const override { return Showing(widget()) ? QAccessibleWidget::rect() : QRect(); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (!Showing(widget())) {
            state.invisible = true;
            state.offscreen = true;
        }
        // A clickable part of a listed item is a place of the list's keyboard cursor.
        if (auto *row = qobject_cast<TListBoxRow *>(widget()->parentWidget());
            row && row->Item() && row->Item()->ListBox() && Control()->HasOnClick()) {
            TListBox *list = row->Item()->ListBox();
            state.focusable = true;
            state.focused = list->hasFocus() && list->FocusedPart() == Control();
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (Control()->HasOnClick())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !Control()->HasOnClick()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Deferred, as a push button's press is: the handler may run a modal box, and the
        // assistive technology that asked must get its answer first. Same route as a click.
        QTimer::singleShot(0, Control(), &TControl::Click);
    }
};

// The list's children are its realized rows, in list order: the items on screen and the
// current one, whatever the length of the list, so that a reader looking for the focused child
// walks a screenful. Rows come and go with ObjectCreated and ObjectDestroyed events (the list
// sends them).
class AccessibleListBox : public QAccessibleWidget
{
public:
    explicit AccessibleListBox(TListBox *list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }

    TListBox *List() const { return static_cast<TListBox *>(widget()); }

    int childCount() const override
    {
        // Qt 6.4's AT-SPI bridge tells of a new child at the index of its parent's child count
        // then, as if every child came last: while a new row is told of, the count is the
        // row's place, so that the event carries where it really is.
        if (const TListBoxRow *coming = List()->RowBeingAnnounced())
            return std::max(0, indexOfRow(coming));
        return int(List()->RealizedRows().size());
    }
    QAccessibleInterface *child(int index) const override
    {
        const std::vector<TListBoxRow *> rows = List()->RealizedRows();
        return index >= 0 && size_t(index) < rows.size() ? InterfaceOf(rows[size_t(index)]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return indexOfRow(child ? qobject_cast<TListBoxRow *>(child->object()) : nullptr);
    }

    // A reader counts the list items among the children for the list's length: while the
    // children are fewer than the items, the description tells the length, before the hint.
    // Asked for each time, so it is right after adds and removals with no event of its own.
    QString text(QAccessible::Text t) const override
    {
        const QString text = QAccessibleWidget::text(t);
        const int count = List()->Count();
        if (t != QAccessible::Description || childCount() >= count)
            return text;
        return JoinSentences(CountWords(count), text);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QWidget *viewport = List()->viewport();
        const QRect view(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
        for (TListBoxItem *item : List()->ItemsOnScreen())
            if (TListBoxRow *row = item->Row())
                if (view.intersected(QRect(row->mapToGlobal(QPoint(0, 0)), row->size())).contains(x, y))
                    return InterfaceOf(row);
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        if (List()->hasFocus()) {
            if (TControl *part = List()->FocusedPart())
                return InterfaceOf(part);
            if (TListBoxItem *current = List()->Selected())
                return InterfaceOf(current->Row());
        }
        return QAccessibleWidget::focusChild();
    }

private:
    int indexOfRow(const TListBoxRow *row) const
    {
        if (!row || !row->Item() || row->Item()->ListBox() != List())
            return -1;
        const std::vector<TListBoxRow *> rows = List()->RealizedRows();
        const auto it = std::find(rows.begin(), rows.end(), row);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }
};

class AccessibleListItem : public AccessibleControl
{
public:
    explicit AccessibleListItem(TListBoxRow *row)
        : AccessibleControl(row, QAccessible::ListItem)
    {
    }

    TListBoxRow *Row() const { return static_cast<TListBoxRow *>(widget()); }
    // A row that has let go of its item (it is on its way out) stands for no item.
    TListBoxItem *Item() const { return Row()->Item() ? Row()->Item() : &NoItem(); }

    // An item taken out of its list belongs to no tree.
    QAccessibleInterface *parent() const override { return InterfaceOf(Item()->ListBox()); }

    int childCount() const override { return int(Parts().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const std::vector<TControl *> parts = Parts();
        return index >= 0 && size_t(index) < parts.size() ? InterfaceOf(parts[size_t(index)]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const std::vector<TControl *> parts = Parts();
        const auto it = std::find(parts.begin(), parts.end(), child ? child->object() : nullptr);
        return it == parts.end() ? -1 : int(it - parts.begin());
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // An item is named by its own text; without one, by its template's caption (the
            // first of its parts with a text, in reading order: the name band); without that,
            // by its name.
            if (!Item()->Text().isEmpty())
                return Item()->Text();
            const QString caption = Row()->Item() ? Row()->CaptionText() : QString();
            return caption.isEmpty() ? Item()->Name() : caption;
        }
        // The item's place in the whole list, which a reader does not know from the rows it
        // is shown, in the description (what a reader speaks of it after its name), asked for
        // each time as the list's is.
        if (t == QAccessible::Description && Item()->ListBox())
            return JoinSentences(PlaceWords(Item()->Index(), Item()->ListBox()->Count()),
                                 AccessibleControl::text(t));
        return AccessibleControl::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleControl::state();
        const TListBox *list = Item()->ListBox();
        state.selectable = list != nullptr;
        state.selected = Item()->IsSelected();
        // Reached with the arrow keys while the list has the focus.
        state.focusable = list != nullptr;
        state.focused = state.selected && list->hasFocus() && !list->FocusedPart();
        return state;
    }

    QStringList actionNames() const override
    {
        return Item()->ListBox() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString &actionName) override
    {
        TListBox *list = Item()->ListBox();
        if (actionName != pressAction() || !list)
            return;
        // As the keyboard does.
        list->MakeCurrent(Item()->Index());
    }

    QString localizedActionDescription(const QString &actionName) const override
    {
        return actionName == pressAction() ? QStringLiteral("Selects the item") : QString();
    }

private:
    // The parts of the presentation that show, in the order a reader meets them on screen;
    // hidden ones (a slot with nothing to hold) are not offered.
    std::vector<TControl *> Parts() const { return Row()->PartsInVisualOrder(); }

    static TListBoxItem &NoItem()
    {
        static TListBoxItem none(nullptr);
        return none;
    }
};

} // namespace

void InstallFrameworkAccessibility()
{
    // Installing twice would make Qt ask the factory twice per object.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(FrameworkAccessibleFactory);
}

QAccessibleInterface *FrameworkAccessibleFactory(const QString &className, QObject *object)
{
    // Qt asks with each class name of the object's ancestry, most derived first, so an exact
    // match means the object is of that class or derives from it.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TListBoxRow"))
        return new AccessibleListItem(static_cast<TListBoxRow *>(object));
    if (className == QLatin1String("TListBox"))
        return new AccessibleListBox(static_cast<TListBox *>(object));
    if (className == QLatin1String("TLabel"))
        return new AccessibleControl(static_cast<TControl *>(object), QAccessible::StaticText);
    if (className == QLatin1String("TImage"))
        return new AccessibleControl(static_cast<TControl *>(object), QAccessible::Graphic);
    if (className == QLatin1String("TPanel"))
        return new AccessibleControl(static_cast<TControl *>(object), QAccessible::Pane);
    if (className == QLatin1String("TControl"))
        return new AccessibleControl(static_cast<TControl *>(object), QAccessible::Client);
    if (className == QLatin1String("TAnnouncer"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    if (className == QLatin1String("TForm"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}
