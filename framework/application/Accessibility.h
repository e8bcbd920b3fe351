#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// Accessibility of the framework's controls, for screen readers and UI automation.
//
// InstallFrameworkAccessibility() installs the factory (TApplication does it when it is made;
// a program or test on a plain QApplication calls it itself). The factory gives:
// - TForm a Window, TPanel a Pane, TLabel a StaticText named by its Text, TImage a Graphic
//   named by its accessibleName, else by the words of its style name without the "Img"
//   prefix ("ImgDiskette" -> "Diskette", "ImgOpenFolder" -> "Open folder"), else by its
//   component name; a TLabel with an OnClick handler is a Button (it acts as one). A
//   control's description is its accessibleDescription, else its Hint. A
//   control with an OnClick handler offers the Press action, which runs that handler with
//   the control as Sender, as a pointer click does (deferred to the event loop).
// - TListBox a List whose children are its realized rows in list order (every item of a short
//   list; else the items on screen, a screenful either side and the current one: a reader
//   looking for the focused child walks that, whatever the length of the list); while they are fewer than its items, its
//   description starts with its length ("2000 items"), as a reader counts the list items among
//   the children. A TListBoxRow is a selectable ListItem for its item, named by the item's
//   Text, else by the first text of its style data (its name band), described by its place in
//   the whole list ("item 5 of 2000"), whose children are the parts of its presentation in
//   reading order and whose Press action makes the item current (selects it and scrolls it
//   into view). Both numbers are worked out when asked for: right after any add or removal,
//   with no event of their own. While the list tells of a new row, its child count is that
//   row's place: Qt 6.4's bridge sends the count as the index of an added child. The list itself tells of the selection (the row that lost it
//   too) and moves the focus along while it has it; the list's keyboard cursor on a part
//   makes that part the focused child. A TAnnouncer is a Notification named by what it
//   announces.
// TButton keeps Qt's push-button interface.
QAccessibleInterface *FrameworkAccessibleFactory(const QString &className, QObject *object);

// Installs FrameworkAccessibleFactory for the process, once.
void InstallFrameworkAccessibility();
