#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class TDelegateModel;

// The third yardstick: the same window and the same visible rows drawn the way a virtual
// list is written with stock Qt, a QListView whose delegate paints each row (name, the two
// pictures and the middle label at the template's rects) with no widget per row. The window
// has the same strips as the main window (buttons, a bold count line, a status line) in the
// same places, so a resize repaints the same area. The add button appends two rows and writes
// the count line, as the window's does; the remove button removes the current row and writes
// both status lines.
class TDelegateWindow : public QWidget
{
public:
    TDelegateWindow();
    ~TDelegateWindow() override;

    void AddRows(int rows);
    int Count() const;
    QListView *List() const { return FList; }
    QPushButton *AddButton() const { return FAdd; }
    QPushButton *RemoveButton() const { return FRemove; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TDelegateModel *FModel;
    QWidget *FPanel;
    QPushButton *FAdd;
    QPushButton *FRemove;
    QLabel *FCount;
    QLabel *FStatus;
    QListView *FList;
};
